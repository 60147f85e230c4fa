// Archive text: the writer's exact output, the reader's rules and messages.
#include "cms/archive_reader.h"
#include "cms/archive_writer.h"
#include "cms/cms_error.h"
#include "cms/diff_engine.h"
#include "cms/revision_text.h"
#include "cms/text_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace scrib::cms {
namespace {

constexpr std::string_view kExample = R"(This is a CMS file. Do NOT edit!
Head     1.2;
Branch   ;
Access   ;
RevNames  ;
Locks    ;
CmsVersion 2;
Binary 0;


1.2
Date     1998.3.5.14.7.9;
  Author JOE;
  State Exp;
Branches     
 ;
Next     1.1;

1.1
Date     1998.3.1.9.0.0;
  Author JOE;
  State Exp;
Branches     
 ;
Next     ;


Description
@first version
@



1.2
Log
@second version
@
Text
@int main(void) { return 0; }
@


1.1
Log
@first version
@
Text
@d1 1
a1 1
int main() { return 0; }
@
)";

std::vector<std::string> linesOf(const Archive& archive, std::string_view revision) {
    // The lines view the sequence's storage: it must outlive the copy.
    const LineSequence sequence = RevisionLines(archive, revision);
    const std::vector<std::string_view>& views = sequence.lines();
    return {views.begin(), views.end()};
}

TEST(ArchiveText, WriterProducesTheExampleByteForByte) {
    Archive archive;
    archive.head = "1.2";
    archive.description = "first version";
    Delta head;
    head.number = "1.2";
    head.date = "1998.3.5.14.7.9";
    head.author = "JOE";
    head.next = "1.1";
    head.log = "second version";
    head.text = EncodedText::fromPlain("int main(void) { return 0; }\n");
    head.hasText = true;
    Delta first;
    first.number = "1.1";
    first.date = "1998.3.1.9.0.0";
    first.author = "JOE";
    first.log = "first version\n";
    const std::vector<std::string_view> newer = {"int main(void) { return 0; }"};
    const std::vector<std::string_view> older = {"int main() { return 0; }"};
    first.text = EncodedText::fromPlain(MakeEditScript(newer, older));
    first.hasText = true;
    ASSERT_TRUE(archive.addDelta(head));
    ASSERT_TRUE(archive.addDelta(first));

    EXPECT_EQ(ToCrLf(WriteArchiveText(archive)), ToCrLf(kExample));
}

TEST(ArchiveText, ExampleRoundTripsThroughTheFileWithCrLf) {
    testing_support::TempDir dir;
    const std::string path = dir.file("FOO.C");
    testing_support::WriteFile(path, ToCrLf(kExample));
    const Archive archive = ReadArchiveFile(path);
    EXPECT_EQ(archive.head, "1.2");
    EXPECT_EQ(archive.version, 2);
    EXPECT_EQ(archive.findDelta("1.1")->log, "first version\n");
    EXPECT_EQ(linesOf(archive, "1.1"), std::vector<std::string>{"int main() { return 0; }"});

    const std::string copy = dir.file("COPY.C");
    ASSERT_TRUE(WriteArchiveFile(copy, archive));
    EXPECT_EQ(testing_support::ReadFile(copy), ToCrLf(kExample));
}

TEST(ArchiveText, ReaderAcceptsLfLineEndsToo) {
    const Archive archive = ReadArchive(std::string(kExample), "FOO.C");
    EXPECT_EQ(linesOf(archive, "1.2"), std::vector<std::string>{"int main(void) { return 0; }"});
}

TEST(ArchiveText, ListsAndAtSignsAreWrittenAndReadBack) {
    Archive archive;
    archive.head = "1.1";
    archive.accessList = {"JOE", "ANN"};
    archive.revNames = {{"REL1", "1.1"}};
    archive.locks = {{"JOE", "1.1"}};
    archive.binary = 1;
    archive.description = "mail joe@home";
    Delta delta;
    delta.number = "1.1";
    delta.date = "2001.1.2.3.4.5";
    delta.author = "JOE";
    delta.log = "@@ and @";
    delta.text = EncodedText::fromPlain("a@b\n@\n@@\n");
    delta.hasText = true;
    archive.addDelta(delta);

    const std::string text = WriteArchiveText(archive);
    EXPECT_NE(text.find("Access   JOE ANN;\nRevNames  REL1:1.1;\nLocks    JOE:1.1;\n"
                        "CmsVersion 2;\nBinary 1;\n"),
              std::string::npos);
    EXPECT_NE(text.find("@a@@b\n@@\n@@@@\n@"), std::string::npos);

    const Archive back = ReadArchive(text, "A");
    EXPECT_EQ(back.accessList, archive.accessList);
    EXPECT_EQ(back.description, "mail joe@home\n");
    EXPECT_EQ(back.findDelta("1.1")->lockedBy, "JOE");
    EXPECT_EQ(back.findDelta("1.1")->log, "@@ and @\n");
    EXPECT_EQ(back.binary, 1);
    EXPECT_EQ(linesOf(back, "1.1"), (std::vector<std::string>{"a@b", "@", "@@"}));
}

// No line is cut or changed through a file: not even one that ends in a CR, nor
// one longer than the pieces the file is written in.
TEST(ArchiveText, LinesKeepTheirBytesThroughTheFile) {
    testing_support::TempDir dir;
    const std::vector<std::string> lines = {"ends in CR\r",
                                            "",
                                            "\r",
                                            std::string(600, 'x'),
                                            "tab\there",
                                            "\x80\xff",
                                            std::string(100000, '@') + "\r"};
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    Archive archive;
    archive.head = "1.1";
    Delta delta;
    delta.number = "1.1";
    delta.date = "2001.1.2.3.4.5";
    delta.author = "JOE";
    delta.text = EncodedText::fromPlain(text);
    delta.hasText = true;
    archive.addDelta(delta);
    const std::string path = dir.file("A.C");
    ASSERT_TRUE(WriteArchiveFile(path, archive));
    EXPECT_EQ(testing_support::ReadFile(path), ToCrLf(WriteArchiveText(archive)));
    const Archive back = ReadArchiveFile(path);
    EXPECT_EQ(linesOf(back, "1.1"), lines);
    const std::string copy = dir.file("B.C");
    ASSERT_TRUE(WriteArchiveFile(copy, back));
    EXPECT_EQ(testing_support::ReadFile(copy), testing_support::ReadFile(path));
}

TEST(ArchiveText, ArchiveWithoutVersionIsVersionZeroAndHasNoBinaryField) {
    const std::string header = "This is a CMS file. Do NOT edit!\nHead ;\nAccess ;\nRevNames ;\n"
                               "Locks ;\n";
    const Archive archive = ReadArchive(header + "Description @@\n", "A");
    EXPECT_EQ(archive.version, 0);
    EXPECT_EQ(archive.binary, 0);
    // Without a version above 1 a Binary field is not part of the grammar.
    EXPECT_THROW(ReadArchive(header + "Binary 1;\nDescription @@\n", "A"), CmsError);
    // The comment leader is read and kept to 20 characters.
    const Archive commented = ReadArchive(
        header + "Comment @123456789012345678901234@;\nCmsVersion 1;\nDescription @@\n", "A");
    EXPECT_EQ(commented.commentLeader, "12345678901234567890");
    EXPECT_EQ(commented.version, 1);
}

TEST(ArchiveText, NumbersLoseLeadingZeros) {
    const std::string text =
        "This is a CMS file. Do NOT edit!\nHead 01.002;\nAccess ;\nRevNames ;\n"
        "Locks ;\n01.2 Date 1998.03.05.1.2.3; Author A; State ; Branches ;"
        " Next ;\nDescription @@\n1.02 Log @@ Text @x\n@\n";
    const Archive archive = ReadArchive(text, "A");
    EXPECT_EQ(archive.head, "1.2");
    ASSERT_NE(archive.findDelta("1.2"), nullptr);
    EXPECT_EQ(archive.findDelta("1.2")->state, "");
    EXPECT_EQ(linesOf(archive, "1.2"), std::vector<std::string>{"x"});
}

struct BrokenArchive {
    const char* text; // after the signature
    const char* message;
};

class BrokenArchives : public testing::TestWithParam<BrokenArchive> {};

constexpr const char* kHeader = "Head 1.1;\nAccess ;\nRevNames ;\nLocks ;\n";
constexpr const char* kDelta =
    "1.1 Date 1998.1.1.0.0.0; Author JOE; State Exp; Branches ; Next ;\n";

std::string withDelta(const char* rest) {
    return std::string(kHeader) + kDelta + rest;
}

TEST_P(BrokenArchives, ReportTheirMessage) {
    const BrokenArchive& broken = GetParam();
    std::string text = broken.text;
    if (text.rfind("!", 0) == 0)
        text = withDelta(broken.text + 1);
    try {
        ReadArchive("This is a CMS file. Do NOT edit!\n" + text, "FOO.C");
        FAIL() << "accepted: " << text;
    } catch (const CmsError& error) {
        EXPECT_STREQ(error.what(), broken.message) << text;
    }
}

// A leading "!" stands for a good header and delta 1.1 before the rest.
INSTANTIATE_TEST_SUITE_P(
    Grammar, BrokenArchives,
    testing::Values(
        BrokenArchive{"Hed 1.1;", "Missing head"},
        BrokenArchive{"Head 1.2.1;", "Delta number required for head"},
        BrokenArchive{"Head 1.1 Access", "Missing ';' after head"},
        BrokenArchive{"Head ; Branch 1.1 Access ;", "Missing ';' after branch list"},
        BrokenArchive{"Head ; RevNames ;", "Missing access list"},
        BrokenArchive{"Head ; Access JOE 1.1;", "Missing ';' after access list"},
        BrokenArchive{"Head ; Access ; Locks ;", "Missing symbols"},
        BrokenArchive{"Head ; Access ; RevNames A 1.1;", "Missing ':' in symbolic name definition"},
        BrokenArchive{"Head ; Access ; RevNames A: ;",
                      "Missing number in symbolic name definition"},
        BrokenArchive{"Head ; Access ; RevNames A:1.1 1.2", "Missing ';' after symbolic names"},
        BrokenArchive{"Head ; Access ; RevNames ; Description", "Missing locks"},
        BrokenArchive{"Head ; Access ; RevNames ; Locks J 1.1;", "Missing ':' in lock"},
        BrokenArchive{"Head ; Access ; RevNames ; Locks J:;", "Missing number in lock"},
        BrokenArchive{"Head ; Access ; RevNames ; Locks J:1.1.1;",
                      "Delta number required for lock"},
        BrokenArchive{"Head ; Access ; RevNames ; Locks J:1.1 @x@", "Missing ';' after locks"},
        BrokenArchive{"Head ; Access ; RevNames ; Locks ; Comment @#@ CmsVersion 2;",
                      "Missing ';' after Comment"},
        BrokenArchive{"Head ; Access ; RevNames ; Locks ; CmsVersion 2 Binary 0;",
                      "Missing ';' after CmsVersion"},
        BrokenArchive{"Head ; Access ; RevNames ; Locks ; CmsVersion 2; Binary 0 Description",
                      "Missing ';' after Binary"},
        BrokenArchive{"Head 1.1; Access ; RevNames ; Locks ; 1.1.1 Date", "Delta number required"},
        BrokenArchive{"Head 1.1; Access ; RevNames ; Locks ; 1.1 Dat", "Missing Date"},
        BrokenArchive{"Head 1.1; Access ; RevNames ; Locks ; 1.1 Date 1998.1.1.0.0.0 Author",
                      "Missing ';' after Date"},
        BrokenArchive{"Head 1.1; Access ; RevNames ; Locks ; 1.1 Date 1.1; State",
                      "Missing Author"},
        BrokenArchive{"Head 1.1; Access ; RevNames ; Locks ; 1.1 Date 1.1; Author J; Branches",
                      "Missing State"},
        BrokenArchive{"Head 1.1; Access ; RevNames ; Locks ; 1.1 Date 1.1; Author J; State; Next",
                      "Missing branches"},
        BrokenArchive{"Head 1.1; Access ; RevNames ; Locks ; 1.1 Date 1.1; Author J; State; "
                      "Branches 1.1.1.1 Next",
                      "Missing ';' after branches"},
        BrokenArchive{"Head 1.1; Access ; RevNames ; Locks ; 1.1 Date 1.1; Author J; State; "
                      "Branches ; Description",
                      "Missing next"},
        BrokenArchive{"Head 1.1; Access ; RevNames ; Locks ; 1.1 Date 1.1; Author J; State; "
                      "Branches ; Next 1.0 Description",
                      "Missing ';' after next"},
        BrokenArchive{"!Desc @x@", "Missing descriptive text"},
        BrokenArchive{"!Description 1.1 Log @@ Text @@", "Missing descriptive text"},
        BrokenArchive{"!Description @@ 1.1 Text @@", "Missing log entry"},
        BrokenArchive{"!Description @@ 1.1 Log @@ Txt @@", "Missing delta text"},
        BrokenArchive{"!Description @@ 1.2 Log @@ Text @@", "Can't find delta for revision 1.2"},
        BrokenArchive{"!Description @@ 1.1 Log @@ Text @@ Extra", "syntax error; expecting EOF"},
        BrokenArchive{"!Description @@ 1.1 Log @@ Text @abc", "Incorrect CMS file: Unexpected EOF"},
        BrokenArchive{"Head ; Access _JOE;", "Identifier _JOE does not start with letter"},
        BrokenArchive{"Head ; Access JO$E;", "Invalid character $ in identifier JO"},
        BrokenArchive{"Head ; Access , ;", "unknown Character: ,"},
        BrokenArchive{"Head 1.1; Access ; RevNames ; Locks ; 1.1 Date 1.1; Author J; State; "
                      "Branches ; Next 1.0;\nDescription @@",
                      "Can't find delta for revision 1.0"},
        BrokenArchive{"!1.1 Date 1.1; Author J; State; Branches ; Next ;\nDescription @@",
                      "Revision 1.1 is described twice"},
        BrokenArchive{"Head 1.2; Access ; RevNames ; Locks ; 1.2 Date 1.1; Author J; State; "
                      "Branches ; Next 1.1; 1.1 Date 1.1; Author J; State; Branches ; Next 1.2;"
                      "\nDescription @@",
                      "Revision 1.2 is reached twice in the revision tree"}));

TEST(ArchiveText, SignatureIsCheckedFirst) {
    try {
        ReadArchive("This is an RCS file\nHead ;", "FOO.C");
        FAIL();
    } catch (const CmsError& error) {
        EXPECT_STREQ(error.what(), "Incorrect signature in file FOO.C");
    }
}

TEST(ArchiveText, DamagedArchiveFileIsLeftAsItWas) {
    testing_support::TempDir dir;
    const std::string path = dir.file("FOO.C");
    std::string damaged = ToCrLf(kExample);
    damaged.resize(damaged.size() - 30);
    testing_support::WriteFile(path, damaged);
    EXPECT_THROW(ReadArchiveFile(path), CmsError);
    EXPECT_EQ(testing_support::ReadFile(path), damaged);
    try {
        ReadArchiveFile(dir.file("MISSING.C"));
        FAIL();
    } catch (const CmsError& error) {
        EXPECT_EQ(error.what(), "File " + dir.file("MISSING.C") + " not found!");
    }
}

// Thousands of revisions, symbolic names and authors: no table of the reader fills up.
TEST(ArchiveText, ThousandsOfRevisionsAreReadAndRetrieved) {
    constexpr int kRevisions = 3000;
    std::vector<std::string> texts;
    Archive archive;
    std::string previous;
    for (int r = 1; r <= kRevisions; ++r) {
        std::string text;
        for (int line = 0; line < 20; ++line)
            text += "line " + std::to_string(line * r % 97) + "\n";
        texts.push_back(text);
    }
    for (int r = kRevisions; r >= 1; --r) {
        Delta delta;
        delta.number = "1." + std::to_string(r);
        delta.date = "2000.1.1.0.0." + std::to_string(r);
        delta.author = "USER" + std::to_string(r);
        delta.next = r > 1 ? "1." + std::to_string(r - 1) : "";
        const std::string& own = texts[static_cast<std::size_t>(r - 1)];
        if (r == kRevisions) {
            delta.text = EncodedText::fromPlain(own);
        } else {
            const std::vector<std::string_view> from =
                SplitLines(texts[static_cast<std::size_t>(r)]);
            delta.text = EncodedText::fromPlain(MakeEditScript(from, SplitLines(own)));
        }
        delta.hasText = true;
        archive.addDelta(delta);
        archive.revNames.push_back({"NAME" + std::to_string(r), delta.number});
    }
    archive.head = "1." + std::to_string(kRevisions);

    const Archive back = ReadArchive(WriteArchiveText(archive), "BIG");
    ASSERT_EQ(back.deltas().size(), static_cast<std::size_t>(kRevisions));
    for (int r : {1, 2, 1500, kRevisions}) {
        std::string joined;
        for (const std::string& line :
             linesOf(back, ResolveRevision(back, "NAME" + std::to_string(r))))
            joined += line + "\n";
        EXPECT_EQ(joined, texts[static_cast<std::size_t>(r - 1)]) << r;
    }
}

} // namespace
} // namespace scrib::cms
