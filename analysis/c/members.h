// Completion after "." or "->": the members of the structure that the
// expression before the operator stands for. The expression is a chain of names
// ("a.b->c[i]."); its first name is a local or parameter of the function at the
// caret, else a global of the file; each name after it is a member, whose type
// leads to the next structure (a structure defined inside another is found
// there). Structures come from the file and the files it includes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scrib {

class Document;
class Editor;
class IncludeFollower;
class StructureList;
struct TextLine;

// The names of the chain that ends just before `end` of `line`, when the
// text there is "." or "->" after such a chain: "a.b->c[i]" gives a, b, c.
// None when no operator stands there; empty when the operator follows
// something else (a call, a cast).
std::optional<std::vector<std::string>> MemberChainBefore(std::string_view line, std::size_t end);

// The members that begin with `prefix` and are longer, sorted; empty when the
// structure cannot be found.
std::vector<std::string> MemberCandidates(Editor& editor, Document& document, TextLine* caretLine,
                                          const std::vector<std::string>& chain,
                                          std::string_view prefix, IncludeFollower& includes,
                                          StructureList& structures);

} // namespace scrib
