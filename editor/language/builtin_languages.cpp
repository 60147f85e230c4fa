/*
 * Builds the built-in languages from a constant table, one Language per entry, in table order.
 * Each entry's fields are copied as they stand, and its keyword text is split on whitespace into
 * the keyword list before the language rebuilds its keyword character set. A separate fixed list
 * answers whether a word after '#' is a C preprocessor directive.
 */
#include "editor/language/builtin_languages.h"

#include "editor/language/comment_scanners.h"
#include "editor/language/function_list_builders.h"
#include "editor/language/language.h"

#include <array>
#include <sstream>

namespace scrib {

namespace {

// Splits on any run of whitespace; an empty string yields no words, and repeated words (Pascal
// lists "function" and "forward" twice) are passed on as they are.
std::vector<std::string> splitWords(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// One row of the table, holding the same fields MakeBuiltInLanguages copies into a Language, with
// the keywords kept as a single space-separated string.
struct BuiltIn {
    const char* name;
    int code;
    const char* extensions;
    std::uint16_t flags;
    const char* commentChars;
    const char* stringChars;
    const char* startFunction;
    const char* endFunction;
    CommentScanner commentScanner;
    CharacterHook characterHook;
    FunctionListBuilder functionListBuilder;
    const char* keywords;
};

// The table order is the order of the returned vector; Assembly has no keywords and eiffel has no
// function list builder (nullptr).
const std::array<BuiltIn, 5> kBuiltIns = {{
    {"C Language", 0, "C;H;CPP;HPP", 0x01, "/*", "'\"", "", "", ScanCComments, CCharacterHook,
     BuildCFunctionList,
     "const new class public private if for else do while break switch case continue return "
     "int long char short double unsigned extern register static float typedef union auto enum "
     "struct goto default entry void sizeof"},
    {"Assembly", 5, "ASM", 0x07, ";", "'", "^[A-Za-z_][_A-Za-z0-9]+[ \t]+PROC[ \t]",
     "^[A-Za-z_][A-Za-z0-9]+[ \t]+ENDP[ \t]", ScanLineComments, LineCommentCharacterHook,
     BuildPatternFunctionList, ""},
    {"Fortran", 3, "F", 0x07, ";", "'", "", "", ScanFortranComments, FortranCharacterHook,
     BuildFortranFunctionList,
     "if do continue parameter else common return end subroutine go to data dimension format "
     "enddo call endif integer real double precision complex logical character .gt. .ne. .le. "
     "then stop"},
    {"Pascal", 4, "PAS", 0x05, "{}(*)", "'", "", "", ScanPascalComments, PascalCharacterHook,
     BuildPascalFunctionList,
     "repeat file else with true pointer function type case while var implementation until unit "
     "if external end const or and string of boolean to then uses longint do array for integer "
     "interface begin record real procedure function program nil div downto forward label shl "
     "shr packed forward"},
    {"eiffel", 6, "e", 0x05, "-", "'\"", "", "", ScanEiffelComments, EiffelCharacterHook, nullptr,
     "alias all and as check class creation current debug deferred do else elseif end ensure "
     "expanded export external false feature from frozen if implies indexing infix inherit "
     "inspect invariant is like local loop not obsolete old once or prefix redefine rename "
     "require rescue result retry select separate strip then true undefine unique until variant "
     "when xor"},
}};

// Compared exactly and case-sensitively, so "#Define" does not match.
constexpr std::array<std::string_view, 13> kDirectives = {
    "assert", "define",  "elif", "else",   "endif", "if",   "ifdef",
    "ifndef", "include", "line", "pragma", "undef", "error"};

} // namespace

std::vector<std::unique_ptr<Language>> MakeBuiltInLanguages() {
    std::vector<std::unique_ptr<Language>> languages;
    for (const BuiltIn& builtIn : kBuiltIns) {
        std::unique_ptr<Language> language(new Language);
        if (!language)
            continue;
        language->name = builtIn.name;
        language->code = builtIn.code;
        language->extensions = builtIn.extensions;
        language->flags = builtIn.flags;
        language->commentChars = builtIn.commentChars;
        language->stringChars = builtIn.stringChars;
        language->startFunction = builtIn.startFunction;
        language->endFunction = builtIn.endFunction;
        language->commentScanner = builtIn.commentScanner;
        language->characterHook = builtIn.characterHook;
        language->functionListBuilder = builtIn.functionListBuilder;
        // With an empty keyword string, as Assembly's, addKeywords is skipped but
        // rebuildKeywordChars still runs.
        const std::vector<std::string> keywords = splitWords(builtIn.keywords);
        if (!keywords.empty())
            language->addKeywords(keywords);
        language->rebuildKeywordChars();
        languages.push_back(std::move(language));
    }
    return languages;
}

bool IsPreprocessorDirective(std::string_view word) {
    // A linear scan is enough for thirteen entries.
    for (std::string_view directive : kDirectives)
        if (word == directive)
            return true;
    return false;
}

} // namespace scrib
