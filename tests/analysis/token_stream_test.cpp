// The C token rules shared by the scanners, over fragments that hide names in
// strings, character constants, comments and preprocessor lines.
#include "analysis/scan/c_token_stream.h"
#include "analysis/scan/scan_document.h"
#include "editor/text/document.h"
#include "editor/text/editor.h"

#include <gtest/gtest.h>
#include <ostream>

namespace scrib::testing {
namespace {

// The tokens as "kind:text@line", identifiers plain, directives as "#(...)".
std::string tokensOf(std::string_view text) {
    // Each call builds its own editor and scan document from the text under the name t.c, so no
    // state carries over between cases.
    Editor editor;
    const auto document = ScanDocumentFromText(editor.languages, "t.c", text);
    CTokenStream tokens(*document);
    std::string shown;
    for (const CToken* token = &tokens.next(); token->kind != TokenKind::End;
         token = &tokens.next()) {
        if (!shown.empty())
            shown += ' ';
        // Directive text keeps its inner spaces and joined continuation lines, so the brackets
        // mark where it starts and ends.
        if (token->kind == TokenKind::Directive)
            shown += "#(" + std::string(token->text) + ")";
        else
            shown += std::string(token->text);
        shown += "@" + std::to_string(token->lineNumber);
    }
    return shown;
}

// A case names its fragment in what, holds the source text, and gives the expected tokensOf
// string.
struct Case {
    const char* what;
    const char* text;
    const char* tokens;
};

// Names the cases by what they show, not by their bytes.
void PrintTo(const Case& testCase, std::ostream* out) {
    *out << testCase.what;
}

// No string or character constant yields a token, and no comment does either. A directive's text
// stops where a comment opens: "#define A 1 " keeps its trailing space. A backslash-newline is
// dropped from a directive, so "#define M(x) \\\n  f(x)" joins into "#define M(x)   f(x)", with
// one space before the backslash plus two of indent.
const Case kCases[] = {
    {"a string with an escaped quote", R"(a = "x\"(y" ; b)", "a@1 =@1 ;@1 b@1"},
    {"a string continued by a backslash", "a = \"one \\\ntwo(\"; b", "a@1 =@1 ;@2 b@2"},
    {"an unclosed string ends at the line end", "a = \"open\nb", "a@1 =@1 b@2"},
    {"character constants with escapes", R"(c = '\'' + '"' + '\x41' + '(' ; d)",
     "c@1 =@1 +@1 +@1 +@1 ;@1 d@1"},
    {"a block comment across lines", "a /* b\n c */ d", "a@1 d@2"},
    {"a line comment, continued by a backslash", "a // b \\\n c\nd", "a@1 d@3"},
    {"a comment inside a string is text", "s = \"/* no\"; t", "s@1 =@1 ;@1 t@1"},
    {"a directive with continuation lines", "#define M(x) \\\n  f(x)\ng",
     "#(#define M(x)   f(x))@1 g@3"},
    {"an indented directive", "  #  include \"a.h\"\nx", "#(#  include \"a.h\")@1 x@2"},
    {"a comment opened on a directive line", "#define A 1 /* a\n b(); */ c",
     "#(#define A 1 )@1 c@2"},
    {"a comment closed on the directive's line", "#define A /* a */ (1)\nb", "#(#define A )@1 b@2"},
    {"numbers with exponents and suffixes", "x = 0x1Fu + 1e+5 + .5f - y",
     "x@1 =@1 0x1Fu@1 +@1 1e+5@1 +@1 .5f@1 -@1 y@1"},
    {"the arrow is one token", "p->next.x", "p@1 ->@1 next@1 .@1 x@1"},
    {"a '#' inside a line is no directive", "a # b", "a@1 #@1 b@1"},
};

class TokenStreamTest : public ::testing::TestWithParam<Case> {};

// The case's name follows the comparison, so a failure says which rule broke.
TEST_P(TokenStreamTest, SkipsWhatHidesNames) {
    EXPECT_EQ(tokensOf(GetParam().text), GetParam().tokens) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Fragments, TokenStreamTest, ::testing::ValuesIn(kCases));

// peek looks one token ahead without moving, and current repeats what the last next returned.
TEST(TokenStream, PeekShowsTheNextTokenWithoutMoving) {
    Editor editor;
    const auto document = ScanDocumentFromText(editor.languages, "t.c", "f ( x )");
    CTokenStream tokens(*document);
    EXPECT_EQ(tokens.next().text, "f");
    EXPECT_EQ(tokens.peek().text, "(");
    EXPECT_EQ(tokens.current().text, "f");
    EXPECT_EQ(tokens.next().text, "(");
    EXPECT_EQ(tokens.next().text, "x");
}

} // namespace
} // namespace scrib::testing
