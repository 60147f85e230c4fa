// Identifier completion: the word before the caret, the names that could finish
// it, and typing the rest of the chosen one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scrib {

class Editor;

// The identifier characters just before the caret; empty when there are none.
std::string WordBeforeCaret(Editor& editor);
// The names that could finish `prefix`: what the active document's language
// offers (the members of a structure after "." or "->"), else the identifiers
// of the open documents.
std::vector<std::string> CompletionCandidates(Editor& editor, std::string_view prefix);
// The identifiers of the open documents that begin with `prefix` and are longer,
// sorted, each once.
std::vector<std::string> OpenDocumentIdentifiers(Editor& editor, std::string_view prefix);
// Types the characters of `name` that follow `prefix` at the caret; returns them.
std::string CompleteWith(Editor& editor, std::string_view prefix, std::string_view name);

} // namespace scrib
