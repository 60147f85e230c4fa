/*
 * Creates the entries of a function list and closes them: AppendFunction adds a new entry at the
 * end of the document's list and returns it, and a builder later records its end with EndFunction.
 */
#include "editor/language/function_entry_maker.h"

#include "editor/language/keyword_table.h"

#include <algorithm>

namespace scrib {

FunctionEntry* AppendFunction(Document& document, std::string_view name, TextLine* line, int column,
                              int number) {
    std::unique_ptr<FunctionEntry> entry(new FunctionEntry);
    if (!entry)
        return nullptr;
    entry->name = name;
    std::replace(entry->name.begin(), entry->name.end(), '\t', ' ');
    // The bucket is computed after tabs become blanks, so it belongs to the name as stored.
    entry->nameHash = static_cast<std::uint16_t>(KeywordTable::Bucket(entry->name));
    entry->firstLine = line;
    entry->nameColumn = column;
    entry->firstLineNumber = number;
    entry->headerLine = line;
    document.functionList.push_back(std::move(entry));
    return document.functionList.back().get();
}

void EndFunction(FunctionEntry& entry, TextLine* line, int number) {
    entry.lastLine = line;
    entry.endLineNumber = number;
}

} // namespace scrib
