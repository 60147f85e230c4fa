/*
 * Tests of the language table: picking a language from a file name's extension, the keyword sets
 * of the built-in languages, the keyword hash table, and merging stored language records into the
 * list and reading them back. Each test builds its own LanguageList, which already holds the five
 * built-in languages, so a merge in one test does not reach another.
 */
#include "editor/language/keyword_table.h"
#include "editor/language/language.h"
#include "editor/language/language_records.h"
#include "editor/text/document_list.h"
#include "tests/editor/editor_fixture.h"

namespace scrib::testing {
namespace {

TEST(LanguageListTest, TheExtensionChoosesTheLanguageIgnoringCase) {
    const LanguageList languages;
    // The extension is taken from the file name after its last directory, so "dir.c" does not make
    // makefile a C file. Case is ignored, as Prog.CPP and unit.Pas show, and names without a known
    // extension give no language.
    const std::pair<const char*, const char*> cases[] = {
        {"main.c", "C Language"},     {"/src/Prog.CPP", "C Language"}, {"x.hpp", "C Language"},
        {"boot.asm", "Assembly"},     {"calc.f", "Fortran"},           {"unit.Pas", "Pascal"},
        {"any.e", "eiffel"},          {"notes.txt", nullptr},          {"makefile", nullptr},
        {"/dir.c/makefile", nullptr},
    };
    for (const auto& [file, name] : cases) {
        const Language* language = languages.forFile(file);
        EXPECT_EQ(language ? language->name : "", name ? name : "") << file;
    }
}

TEST(LanguageListTest, KeywordsOfEachBuiltInLanguage) {
    const LanguageList languages;
    const Language& c = *languages.find("C Language");
    for (const char* word : {"if", "for", "int", "sizeof", "entry"})
        EXPECT_TRUE(IsKeyword(c, word)) << word;
    // C keywords match exactly and case-sensitively: "If" and words that only contain "if" are not
    // keywords.
    for (const char* word : {"ifx", "xif", "If", "main"})
        EXPECT_FALSE(IsKeyword(c, word)) << word;
    const Language& pascal = *languages.find("Pascal");
    // Pascal keywords match in any case, and keywordChars marks both cases of a letter for it.
    EXPECT_TRUE(IsKeyword(pascal, "END"));
    EXPECT_TRUE(IsKeyword(pascal, "Begin"));
    EXPECT_TRUE(pascal.keywordChars['E'] && pascal.keywordChars['e']);
    EXPECT_TRUE(IsKeyword(*languages.find("Fortran"), ".GT."));
    EXPECT_TRUE(IsKeyword(*languages.find("eiffel"), "inherit"));
    // Assembly has no keyword table at all, so its keywords pointer is null.
    EXPECT_EQ(languages.find("Assembly")->keywords, nullptr);
    // keywordChars is indexed by character: C marks '_' but not 'q'.
    EXPECT_TRUE(c.keywordChars['_']);
    EXPECT_FALSE(c.keywordChars['q']);
}

TEST(KeywordTableTest, BucketsFollowTheShiftAndXorHash) {
    // "if" is expected in bucket 8, which is 450 mod 13.
    EXPECT_EQ(KeywordTable::Bucket("if"), 450 % 13);
    EXPECT_EQ(KeywordTable::Bucket("\xE9"), 10) << "bytes above 127 count as negative";
    EXPECT_EQ(KeywordTable::Bucket(""), 0);
    KeywordTable table;
    // Adding the same word twice keeps a single copy.
    table.add("while");
    table.add("while");
    EXPECT_EQ(table.words(), std::vector<std::string>{"while"});
}

TEST(LanguageRecordsTest, AStoredLanguageIsAddedAtTheHead) {
    // A record for a name not yet in the list becomes a new language at the front of the list and
    // takes the stored code. Its extensions match in any case and win over C's "c" because forFile
    // finds it first. It is given a comment scanner and a function list builder.
    LanguageList languages;
    LanguageRecord record;
    record.name = "Basic";
    record.code = 9;
    record.extensions = "BAS;c";
    record.commentChars = "'";
    record.startFunction = "^SUB ";
    record.flags = 0x06;
    record.keywords = {"Dim", "Print"};
    MergeLanguage(languages, record);
    Language* basic = languages.find("Basic");
    ASSERT_NE(basic, nullptr);
    EXPECT_EQ(languages.all().front().get(), basic);
    EXPECT_EQ(languages.forFile("x.c"), basic) << "the newest language wins an extension";
    EXPECT_EQ(basic->code, 9);
    EXPECT_TRUE(IsKeyword(*basic, "PRINT"));
    EXPECT_NE(basic->commentScanner, nullptr);
    EXPECT_NE(basic->functionListBuilder, nullptr);
}

TEST(LanguageRecordsTest, AStoredBuiltInChangesItsTextsAndAddsKeywords) {
    // A record for a built-in name merges into that language. The list keeps 5 entries and the
    // code stays 0, while the stored extensions such as INL, the icon and the extra keywords are
    // added to it.
    LanguageList languages;
    LanguageRecord record;
    record.name = "C Language";
    record.code = 77;
    record.extensions = "C;H;INL";
    record.commentChars = "/*";
    record.stringChars = "\"'";
    record.icon = "cicon";
    record.keywords = {"bool", "inline"};
    MergeLanguage(languages, record);
    const Language& c = *languages.find("C Language");
    EXPECT_EQ(languages.all().size(), 5u);
    EXPECT_EQ(c.code, 0) << "only a new language takes the stored code";
    EXPECT_EQ(languages.forFile("x.inl"), &c);
    EXPECT_TRUE(IsKeyword(c, "inline"));
    EXPECT_TRUE(IsKeyword(c, "while"));
    EXPECT_EQ(c.icon, "cicon");

    // LanguageRecords writes the list back as one record per language; C's record holds 37
    // keywords, ending with the added "inline".
    const std::vector<LanguageRecord> records = LanguageRecords(languages);
    ASSERT_EQ(records.size(), 5u);
    const auto stored = std::find_if(records.begin(), records.end(),
                                     [](const auto& r) { return r.name == "C Language"; });
    EXPECT_EQ(stored->keywords.size(), 37u);
    EXPECT_EQ(stored->keywords.back(), "inline");
}

} // namespace
} // namespace scrib::testing
