// Whole-word uses of a name: an occurrence counts when the character before it
// is no identifier character, it is exactly the word, and it lies outside
// strings, character constants and comments (C documents by the C token rules,
// preprocessor lines included; other documents outside their comment spans).
#pragma once

#include "analysis/c/call_graph.h"

#include <span>
#include <string_view>
#include <vector>

namespace scrib {

class Document;
class Editor;

std::vector<UsageHit> FindWordUses(Editor& editor, std::span<Document* const> documents,
                                   std::string_view word);

// Every open document of the editor, in list order.
std::vector<Document*> OpenDocuments(Editor& editor);

// Whether `word` (found at `column` of `line`) is followed, after blanks, by '('.
bool FollowedByParenthesis(std::string_view line, std::size_t end);

} // namespace scrib
