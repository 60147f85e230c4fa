// Makes the entries the function-list builders append.
#pragma once

#include "editor/language/function_entry.h"
#include "editor/text/document.h"

#include <string_view>

namespace scrib {

// Appends an entry named `name` (tabs become blanks) whose name stands at
// `column` of `line`, line number `number`; null when memory is refused.
FunctionEntry* AppendFunction(Document& document, std::string_view name, TextLine* line, int column,
                              int number);
// Ends an entry on `line`, line number `number`.
void EndFunction(FunctionEntry& entry, TextLine* line, int number);

} // namespace scrib
