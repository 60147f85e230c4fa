/*
 * Checks the text formats used for stored values: decimal numbers, three-digit character codes,
 * splitting long texts into parts, keyword groups, the single-line formats of list entries, and
 * accelerator table customisations. Where a format has both a writer and a reader, the tests check
 * that text written by one parses back to the same value in the other.
 */
#include "project/settings/accelerators.h"
#include "project/settings/value_formats.h"

#include <gtest/gtest.h>

namespace scrib {
namespace {

// Surrounding whitespace is accepted, while trailing text, hex, empty input and anything outside
// the int32 range give no value.
TEST(ValueFormats, DecimalNumbersMustBeWholeAndFit32Bits) {
    const struct {
        const char* text;
        std::optional<std::int32_t> expected;
    } cases[] = {
        {"42", 42},
        {" -13\t", -13},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", {}},
        {"12abc", {}},
        {"", {}},
        {"abc", {}},
        {"0x10", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDecimal(c.text), c.expected) << c.text;
}

TEST(ValueFormats, TemplateTextsAreThreeDigitsPerCharacter) {
    EXPECT_EQ(EncodeCharacterCodes("ab"), "097098");
    std::string everyByte;
    for (int c = 0; c < 256; ++c)
        everyByte += static_cast<char>(c);
    // Every one of the 256 byte values survives encoding and decoding; the second argument is the
    // number of characters expected.
    EXPECT_EQ(DecodeCharacterCodes(EncodeCharacterCodes(everyByte), 256), everyByte);
    // Older versions stored bytes above 127 as negative codes.
    EXPECT_EQ(DecodeCharacterCodes("-61097", 2), std::string("\xC3"
                                                             "a"));
    // Fewer codes than the stated count, non-digits, or a code above 255 all make decoding fail.
    EXPECT_EQ(DecodeCharacterCodes("097", 2), std::nullopt);
    EXPECT_EQ(DecodeCharacterCodes("0x7098", 2), std::nullopt);
    EXPECT_EQ(DecodeCharacterCodes("300", 1), std::nullopt);
}

TEST(ValueFormats, LongTextsSplitIntoParts) {
    const std::string description(1200, 'd');
    // 1200 characters split as 511 + 511 + 178. An exactly full text stays in one part, and an
    // empty text yields no parts.
    const auto parts = SplitIntoParts(description, 511);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].size(), 511u);
    EXPECT_EQ(parts[1].size(), 511u);
    EXPECT_EQ(parts[2].size(), 178u);
    EXPECT_EQ(SplitIntoParts(std::string(511, 'x'), 511).size(), 1u);
    EXPECT_TRUE(SplitIntoParts("", 511).empty());
}

TEST(ValueFormats, KeywordsGoSevenToAValue) {
    const std::vector<std::string> keywords = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
    const auto groups = KeywordGroups(keywords);
    // Nine keywords go as seven and two, and SplitWords ignores runs of spaces.
    EXPECT_EQ(groups, (std::vector<std::string>{"a b c d e f g", "h i"}));
    EXPECT_EQ(SplitWords("  h   i "), (std::vector<std::string>{"h", "i"}));
}

// Formatting must give exactly the text, and parsing that text must give back an equal entry.
template <typename Entry> void ExpectRoundTrip(const Entry& entry, const std::string& text) {
    EXPECT_EQ(FormatEntry(entry), text);
    EXPECT_EQ(ParseEntry<Entry>(text), entry) << text;
}

TEST(ValueFormats, ListEntriesRoundTrip) {
    // The path may contain spaces. A breakpoint path may contain '@'. A processor command may
    // contain '#', since the other fields are split off at the first and last '#'. Accelerators
    // use four columns of four characters.
    ExpectRoundTrip(OpenFileEntry{"/my dir/a.c", 3, -10, 20, -300, 400},
                    "/my dir/a.c 3 -10 20 -300 400");
    ExpectRoundTrip(SavedBreakpoint{"/src/a@b.c", 12}, "/src/a@b.c@12");
    ExpectRoundTrip(FileProcessor{"x.y", "gen x.y # note", "x.c"}, "x.y#gen x.y # note#x.c");
    ExpectRoundTrip(StoredAccelerator{5, 83, 1102, 25}, "   5  831102  25");
    EXPECT_EQ(FormatToolbarRect({1, 2, 30, 40}), "1,2,30,40");
    EXPECT_EQ(ParseToolbarRect("1,2,30,40"), (ToolbarRect{1, 2, 30, 40}));
    EXPECT_EQ(FormatFramePlacement({-4, 0, 800, 600}), "-4 0 800 600");
    EXPECT_EQ(ParseFramePlacement("-4 0 800 600"), (FramePlacement{-4, 0, 800, 600}));
}

TEST(ValueFormats, DamagedEntriesParseAsNone) {
    // A breakpoint needs a path and a nonzero line number. An open file needs a non-empty path and
    // five numbers. An accelerator needs all four columns and a non-negative index.
    for (const char* text : {"", "main.c", "main.c@", "main.c@x", "@12", "main.c@0"})
        EXPECT_EQ(ParseEntry<SavedBreakpoint>(text), std::nullopt) << text;
    for (const char* text : {"", "in#out", "no separator"})
        EXPECT_EQ(ParseEntry<FileProcessor>(text), std::nullopt) << text;
    for (const char* text : {"a.c", "a.c 1 2 3 4", "a.c 1 2 x 4 5", " 1 2 3 4 5"})
        EXPECT_EQ(ParseEntry<OpenFileEntry>(text), std::nullopt) << text;
    for (const char* text : {"   5  83", "   5  831102  xx", "  -5  831102  25"})
        EXPECT_EQ(ParseEntry<StoredAccelerator>(text), std::nullopt) << text;
    EXPECT_EQ(ParseToolbarRect("1,2,3"), std::nullopt);
    EXPECT_EQ(ParseFramePlacement("1 2 3 4 5"), std::nullopt);
}

TEST(ValueFormats, FileProcessorFieldsAreCutWhenRead) {
    // A 450-character input field is cut down to kFieldLimit instead of making the entry fail.
    const auto processor = ParseEntry<FileProcessor>(std::string(450, 'i') + "#cmd#out");
    ASSERT_TRUE(processor);
    EXPECT_EQ(processor->inputFile.size(), FileProcessor::kFieldLimit);
}

// Packs a table entry with the key in the low 8 bits, the command from bit 8 and the flags from
// bit 20.
std::uint32_t Entry(int key, int command, int flags) {
    return static_cast<std::uint32_t>(key) | static_cast<std::uint32_t>(command) << 8 |
           static_cast<std::uint32_t>(flags) << 20;
}

TEST(Accelerators, OnlyChangedEntriesBeforeTheEndAreStored) {
    const std::uint32_t table[] = {
        Entry('S', 1102, 0x01), Entry(0x70, 1300, 0x08 | 0x04), Entry('O', 1101, 0x01 | 0x20),
        Entry(0, 0, 0),         Entry('X', 1200, 0x08),
    };
    // Only the entry carrying 0x08 before the all-zero entry is reported, with its index 1 and
    // flags 0x0C; the 'X' entry after it also has 0x08 but is not reported.
    EXPECT_EQ(CustomisedAccelerators(table),
              (std::vector<StoredAccelerator>{{1, 0x70, 1300, 0x0C}}));
}

TEST(Accelerators, AStoredKeyReplacesKeyAndModifiersOnly) {
    std::uint32_t table[] = {Entry('S', 1102, 0x01), Entry('O', 1101, 0x01 | 0x20)};
    // The stored command id is not applied; the no-document flag stays.
    EXPECT_TRUE(ApplyStoredAccelerator(table, {1, 0x71, 999, 0x02}));
    // The key becomes 0x71, command 1101 stays, and the flags become the stored 0x02 plus 0x08
    // plus the kept 0x20.
    EXPECT_EQ(table[1], Entry(0x71, 1101, 0x02 | 0x08 | 0x20));
    EXPECT_EQ(table[0], Entry('S', 1102, 0x01));
    // Index 2 is past the two-entry table and -1 is below it, so neither is applied.
    EXPECT_FALSE(ApplyStoredAccelerator(table, {2, 0x71, 1101, 0}));
    EXPECT_FALSE(ApplyStoredAccelerator(table, {-1, 0x71, 1101, 0}));
}

} // namespace
} // namespace scrib
