// The declared parameters and locals of a function. A declaration's words are
// its type words, "*", "(", "[", "]" and the name, in order; the type words of
// "int a, *b" stay in force for b. An old-style definition "f(a, b) char *b;"
// gives its names in the list's order, a name without a declaration as int.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scrib {

class Document;
class Editor;
struct FunctionEntry;

struct Declaration {
    std::string name;
    std::vector<std::string> words;
    int line = 0; // of the name
    bool isExtern = false;
};

// The parameters, from the function's name to its body.
std::vector<Declaration> ScanParameters(Editor& editor, Document& document,
                                        const FunctionEntry& function);
// The locals of the body, blocks inside it included. A statement declares when
// it begins with a type or storage-class keyword, with a name followed by a name
// ("size_t n"), or with "Name * name" followed by ';', ',', '=' or '['
// ("FILE *fp"); control-flow statements never do.
std::vector<Declaration> ScanLocals(Editor& editor, Document& document,
                                    const FunctionEntry& function);

// The declarations of a piece of text at file or block level ("struct p a, *b;").
std::vector<Declaration> ParseDeclarations(Editor& editor, std::string_view text);
// The members of a structure body: the declarations between the '{' at
// (line, column) of `document` and its '}', with the members of an unnamed
// structure or union inside it. `nested` gets, for a member whose type is a
// structure defined right there, where that body opens.
struct MemberBody {
    std::string member;
    int line = 0;
    int column = 0;
};
std::vector<Declaration> ScanMembers(Editor& editor, Document& document, int line,
                                     int column, std::vector<MemberBody>* nested = nullptr);

// The first word of the declaration's type that is not a keyword (a typedef
// name or a structure tag); empty when its type is all keywords.
std::string DeclaredTypeName(Editor& editor, const Document& document,
                             const Declaration& declaration);
// True when the declaration's words hold `word` as a word of their own.
bool HasWord(const Declaration& declaration, std::string_view word);

} // namespace scrib
