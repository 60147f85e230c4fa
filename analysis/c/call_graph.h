// Calls and callers of functions. The call scan reads a function's body from
// its '{' to its last line: an identifier followed by '(' that is no keyword is
// a call; an identifier that stands as an argument (followed by ')' or ',')
// and names a known function is a call too (a function passed by pointer),
// unless the body used the same identifier before for something else.
// The results hang on the FunctionEntry and go with it when the list is rebuilt.
#pragma once

#include "analysis/scan/name_set.h"
#include "editor/language/function_entry.h"

#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace scrib {

class Document;
class Editor;

class FunctionCalls : public FunctionAnalysis {
public:
    NameSet calls;   // filled by CollectCalls
    NameSet callers; // filled by CollectCallers
};

// The calls and callers of `function`, made empty on first use.
FunctionCalls& CallsOf(FunctionEntry& function);

// The names of the functions of a set of documents, for the argument rule.
class KnownFunctions {
public:
    KnownFunctions() = default;
    // Every function of `documents` (their lists refreshed).
    KnownFunctions(Editor& editor, std::span<Document* const> documents);
    bool contains(std::string_view name) const { return names_.contains(std::string(name)); }

private:
    std::unordered_set<std::string> names_;
};

// Fills the calls of one function of `document`; returns how many it holds. A
// function without a known last line is skipped (0).
int CollectCalls(Editor& editor, Document& document, FunctionEntry& function,
                 const KnownFunctions& known);
// Fills the callers of every function of `documents` from their calls, in one
// pass over the calls (linear in their number); callers in document order.
void CollectCallers(std::span<Document* const> documents);
// For every document: its function list rebuilt, then (with `collect`) the calls
// of each function, then the callers of each. Documents without functions are
// left out of the result.
std::vector<Document*> BuildCallGraph(Editor& editor, std::span<Document* const> documents,
                                      bool collect);
// The open C documents of the editor, in list order.
std::vector<Document*> OpenCDocuments(Editor& editor);

// One use of a name: the function that holds it, the line's text, the file and
// the line number (from 1).
struct UsageHit {
    std::string function;
    std::string text;
    std::string file;
    int line = 0;
};

// Every call of `name` in the functions of `documents` (their lists refreshed):
// the name followed by '(', or standing as an argument before ')' or ','.
std::vector<UsageHit> FindCallSites(Editor& editor, std::span<Document* const> documents,
                                    std::string_view name);

// The first function called `name` in the open documents, each list refreshed
// first; `where` gets its document. Null when none has it.
FunctionEntry* FindFunctionInOpenDocuments(Editor& editor, std::string_view name,
                                           Document** where = nullptr);

} // namespace scrib
