// The lines of a switch statement for "Show cases": from the line where the
// switch's text starts, braces are counted by the C token rules; each line that
// holds a "case" or "default" word while the depth is at most 1 is collected
// once, and the '}' that brings the depth back to 0 ends the list.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace scrib {

class Document;

struct CaseList {
    std::string title; // the starting line, tabs expanded, up to its last '{'
    Document* document = nullptr;
    std::vector<int> lines; // the collected lines, in order
    int endLine = 0;        // the line of the closing '}'

    // The first list's items: each collected line without its leading blanks
    // and a leading "case" with the blanks after it.
    std::vector<std::string> items() const;
    // The lines of case `index`, from its line to the line before the next
    // collected one (or the end), each without the case line's indentation.
    std::vector<std::string> body(int index) const;
};

// The cases of the switch whose text starts at `line`; with a '}' that has no
// opening brace, "%s: too many } at line %d" in `error` and none.
std::optional<CaseList> CollectCases(Document& document, int line, int tabSize,
                                     std::string& error);

} // namespace scrib
