/*
 * Tests the print path in three layers: CFormatter turning each C line into bold, italic and plain
 * runs, ExpandTabs, and PrintDocuments rendering whole documents into a PDF whose text and font
 * names are read back with PdfText and PdfFonts. A single formatter is fed a case's lines in
 * order, so comment state carries from one line to the next. The PrintToPdf fixture sends every
 * print to the same out.pdf in a temporary directory, so each print call replaces the file the
 * previous one wrote.
 */
#include "frame/print/page_printer.h"
#include "frame/print/print_format.h"
#include "tests/frame/pdf_text.h"
#include "tests/support/temp_dir.h"

#include <QPrinter>
#include <gtest/gtest.h>

namespace scrib::print {
namespace {

using R = RunStyle;

// The two vectors run in parallel: runs[i] is the expected output for lines[i], and an empty inner
// vector means that line yields no runs at all.
struct FormatCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::vector<StyledRun>> runs;
};

class FormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, GivesTheRunsOfEachLine) {
    CFormatter formatter(4);
    const FormatCase& c = GetParam();
    // Checked first so that c.runs[i] below never reads past the end of the expected runs.
    ASSERT_EQ(c.lines.size(), c.runs.size());
    for (std::size_t i = 0; i < c.lines.size(); ++i)
        EXPECT_EQ(formatter.format(c.lines[i]), c.runs[i]) << "line " << i + 1;
}

// The last argument names each instance after FormatCase::name, so a failure reports for example
// Print/FormatTest.TabsExpanded rather than a bare index.
INSTANTIATE_TEST_SUITE_P(
    Print, FormatTest,
    ::testing::Values(FormatCase{"KeywordsAndBracesBold",
                                 {"if (x) { return; }"},
                                 {{{"if", R::Bold},
                                   {" (x) ", R::Plain},
                                   {"{", R::Bold},
                                   {" ", R::Plain},
                                   {"return", R::Bold},
                                   {"; ", R::Plain},
                                   {"}", R::Bold}}}},
                      FormatCase{"TypesAndWordsContainingKeywordsStayPlain",
                                 {"int printf_for(doit);"},
                                 {{{"int printf_for(doit);", R::Plain}}}},
                      FormatCase{"StringsHideKeywordsBracesAndComments",
                                 {R"(s = "if { /* \" while";)"},
                                 {{{R"(s = "if { /* \" while";)", R::Plain}}}},
                      FormatCase{"LineCommentItalicToTheEnd",
                                 {"x; // if {"},
                                 {{{"x; ", R::Plain}, {"// if {", R::Italic}}}},
                      FormatCase{"BlockCommentAcrossLines",
                                 {"a /* one", "  if two */ else", ""},
                                 {{{"a ", R::Plain}, {"/* one", R::Italic}},
                                  {{"  if two */", R::Italic}, {" ", R::Plain}, {"else", R::Bold}},
                                  {}}},
                      FormatCase{
                          "TabsExpanded", {"\tif"}, {{{"    ", R::Plain}, {"if", R::Bold}}}}),
    [](const auto& info) { return info.param.name; });

TEST(Print, ExpandTabsStopsAtMultiples) {
    // With stops every 4 columns: 'a' is at column 0, so the tab fills to column 4 with 3 spaces;
    // 'b' is at column 4, so the next tab fills to 8 with 3 spaces; the following tab fills to 12
    // with 4 more. A width of 0 still turns a tab into one space.
    EXPECT_EQ(ExpandTabs("a\tb\t\tc", 4), "a   b       c");
    EXPECT_EQ(ExpandTabs("\t", 0), " ");
}

class PrintToPdf : public ::testing::Test {
protected:
    PrintResult print(const std::vector<PrintSource>& sources, const PrintOptions& options,
                      const PageProgress& progress = {}) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        // The result holds the number of pages printed and whether the progress callback stopped
        // the job.
        return PrintDocuments(printer, sources, options, progress);
    }

    testing_support::TempDir dir;
    // dir is declared before pdf, and members are initialised in declaration order, so the
    // temporary directory already exists when dir.file is called.
    std::string pdf = dir.file("out.pdf");
};

TEST_F(PrintToPdf, CTextHoldsItsLinesNumbersHeaderFooterAndABoldFont) {
    PrintSource source{
        "hello.c", {"/* greeting */", "int main(void)", "{", "\treturn 0;", "}"}, true};
    PrintOptions options;
    options.lineNumbers = true;
    const PrintResult result = print({source}, options);
    EXPECT_EQ(result.pages, 1);
    EXPECT_FALSE(result.stopped);
    const std::string text = PdfText(pdf);
    for (const char* expected :
         {"hello.c", "[ 1] /* greeting */", "int main(void)", "[ 4] return 0;", "Page 1"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
    const std::string fonts = PdfFonts(pdf);
    EXPECT_NE(fonts.find("Bold"), std::string::npos) << fonts;
    // Either font name is enough: the sum of the two find results equals twice npos only when
    // neither name was found.
    EXPECT_NE(fonts.find("Oblique") + fonts.find("Italic"), 2 * std::string::npos) << fonts;
}

TEST_F(PrintToPdf, PlainTextHasNoBoldFontAndEmptyLinesNoNumber) {
    PrintOptions options;
    options.lineNumbers = true;
    print({{"notes.txt", {"if {", "", "end"}, false}}, options);
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("[ 1] if {"), std::string::npos) << text;
    EXPECT_EQ(text.find("[ 2]"), std::string::npos) << text;
    EXPECT_EQ(PdfFonts(pdf).find("Bold"), std::string::npos);
}

TEST_F(PrintToPdf, PagesRunOnAcrossDocumentsAndStopEndsTheJob) {
    // 300 short lines are enough to need more than two pages, as the ASSERT_GT below requires.
    std::vector<std::string> many(300, "line");
    PrintOptions options;
    const PrintResult both = print({{"a.txt", many, false}, {"b.txt", {"last"}, false}}, options);
    ASSERT_GT(both.pages, 2);
    EXPECT_EQ(PdfPageCount(pdf), both.pages);
    const std::string text = PdfText(pdf);
    // Page numbers run on from a.txt into b.txt, so the footer of the last page carries the job's
    // total page count.
    EXPECT_NE(text.find("Page " + std::to_string(both.pages)), std::string::npos) << text;
    EXPECT_NE(text.find("b.txt"), std::string::npos);

    std::vector<std::pair<std::string, int>> seen;
    const PrintResult stopped = print({{"a.txt", many, false}, {"b.txt", {"last"}, false}}, options,
                                      [&](const std::string& name, int page) {
                                          seen.emplace_back(name, page);
                                          return page < 2;
                                      });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.pages, 1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], (std::pair<std::string, int>{"a.txt", 2}));
}

TEST_F(PrintToPdf, ALongPlainLineIsCutAndContinued) {
    // 154 characters is more than one printed row can hold. TAIL must still appear in the PDF, but
    // not joined to the x's, which shows the line was broken onto a continuation row.
    const std::string longLine = std::string(150, 'x') + "TAIL";
    print({{"wide.txt", {longLine}, false}}, PrintOptions{});
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("TAIL"), std::string::npos) << text;
    EXPECT_EQ(text.find(longLine), std::string::npos) << "the line was not cut";
}

} // namespace
} // namespace scrib::print
