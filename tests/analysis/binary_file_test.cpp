// The binary editor's file: searching the mapping across boundaries, replacing
// a range through the replacing writer with a backup, and the row formats.
#include "analysis/binary/binary_file.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace scrib::testing {
namespace {

// Views the text's characters as bytes without copying, so the span stays good only while the text
// lives.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(BinaryFileTest, FindsAPatternAcrossAnyBoundary) {
    testing_support::TempDir dir;
    // Every other byte is zero and the pattern holds no zero, so the three copies placed below are
    // the only matches.
    std::string content(70'000, '\0');
    const std::string pattern = "0123456789abcdef";
    // Across a page boundary, across 30,001 bytes (a chunked reader's step) and at the end.
    for (const std::size_t at : {4096u - 7u, 30'001u - 5u, 70'000u - 16u})
        content.replace(at, pattern.size(), pattern);
    // The copies sit at 4089..4104, 29996..30011 and 69984..69999, and the last one ends on the
    // file's final byte.
    const std::string path = dir.file("big.bin");
    testing_support::WriteFile(path, content);
    BinaryFile file;
    ASSERT_TRUE(file.open(path));
    EXPECT_EQ(file.size(), 70'000u);
    // Windows of every kind of size, so that matches fall across their seams.
    for (const std::size_t window : {std::size_t{1}, std::size_t{16}, std::size_t{17},
                                     std::size_t{4099}, BinaryFile::kSearchWindow}) {
        // Each search starts one byte past the previous hit, so that copy is skipped and the next
        // copy's absolute offset comes back, whatever the window size.
        EXPECT_EQ(file.find(bytesOf(pattern), 0, window), 4096u - 7u) << window;
        EXPECT_EQ(file.find(bytesOf(pattern), 4096u - 6u, window), 30'001u - 5u) << window;
        EXPECT_EQ(file.find(bytesOf(pattern), 30'001u - 4u, window), 70'000u - 16u) << window;
        // From 69985 only 15 bytes remain, one fewer than the pattern holds.
        EXPECT_EQ(file.find(bytesOf(pattern), 70'000u - 15u, window), std::nullopt) << window;
        EXPECT_EQ(file.find(bytesOf("not there"), 0, window), std::nullopt) << window;
    }
}

TEST(BinaryFileTest, ReplacesARangeAndKeepsTheOldFileAsBackup) {
    testing_support::TempDir dir;
    const std::string path = dir.file("data.bin");
    testing_support::WriteFile(path, "0123456789");
    BinaryFile file;
    ASSERT_TRUE(file.open(path));
    // Offsets 2..4 ("234") give way to the two bytes "AB", so the file shrinks from 10 to 9 bytes.
    ASSERT_TRUE(file.replace(2, 3, bytesOf("AB"), true));
    EXPECT_EQ(testing_support::ReadFile(path), "01AB56789");
    EXPECT_EQ(testing_support::ReadFile(path + ".bak"), "0123456789");
    EXPECT_EQ(file.size(), 9u); // mapped again
    // Without a backup, the earlier one stays as it was; a count past the end stops there.
    ASSERT_TRUE(file.replace(7, 100, bytesOf("XYZ"), false));
    EXPECT_EQ(testing_support::ReadFile(path), "01AB567XYZ");
    EXPECT_EQ(testing_support::ReadFile(path + ".bak"), "0123456789");
    // Offset 11 lies past the 10-byte file, so nothing is written.
    EXPECT_FALSE(file.replace(11, 1, bytesOf("Q"), false));
    EXPECT_EQ(testing_support::ReadFile(path), "01AB567XYZ");
}

TEST(BinaryFileTest, AFileThatCannotBeOpenedIsRefused) {
    testing_support::TempDir dir;
    BinaryFile file;
    EXPECT_FALSE(file.open(dir.file("missing.bin")));
    EXPECT_FALSE(file.open(dir.path().string()));
}

struct RowCase {
    ByteRepresentation representation;
    bool hex;
    const char* expected;
};

TEST(BinaryFileTest, FormatsARowInEachRepresentation) {
    const std::uint8_t row[16] = {0x01, 0x00, 0xff, 0xff, 0x00, 0x00, 0x80, 0x3f,
                                  0x41, 0x42, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80};
    // Decimal fields are 3, 5, 6 and 11 columns wide for Decimal8, Unsigned16, Signed16 and
    // Signed32; the wider hex forms are upper case without leading zeros, and the byte form is
    // lower case with an extra space after the eighth byte.
    const RowCase cases[] = {
        {ByteRepresentation::HexBytes, true, "01 00 ff ff 00 00 80 3f  41 42 00 00 00 00 00 80 "},
        {ByteRepresentation::Decimal8, false,
         "  1   0 255 255   0   0 128  63  65  66   0   0   0   0   0 128 "},
        {ByteRepresentation::Unsigned16, false, "    1 65535     0 16256 16961     0     0 32768 "},
        {ByteRepresentation::Signed16, false,
         "     1     -1      0  16256  16961      0      0 -32768 "},
        {ByteRepresentation::Unsigned16, true, "   1 FFFF    0 3F80 4241    0    0 8000 "},
        {ByteRepresentation::Signed32, false, "     -65535  1065353216       16961 -2147483648 "},
        {ByteRepresentation::Unsigned32, true, "FFFF0001 3F800000     4241 80000000 "},
        {ByteRepresentation::BitInversed32, false,
         "-2147418113         508 -2109603840           1 "},
        {ByteRepresentation::Float32, false,
         "            -nan     1.000000e+00     2.376742e-41    -0.000000e+00 "},
    };
    // Read little-endian, the first word is 0xffff0001, which is -65535 as Signed32; with its 32
    // bits reversed it is 0x8000ffff, or -2147418113; as a float it is a NaN with the sign bit
    // set.
    for (const RowCase& c : cases)
        EXPECT_EQ(FormatDataColumn(row, c.representation, c.hex), c.expected)
            << static_cast<int>(c.representation);
    // Bytes 0x20 through 0x7e print as themselves, so 0x3f shows as '?'; the edge case below
    // checks that 0x1f and 0x7f become '.'.
    EXPECT_EQ(FormatCharacterColumn(row), ".......?AB......");
    const std::uint8_t edges[] = {0x1f, 0x20, 0x7e, 0x7f};
    EXPECT_EQ(FormatCharacterColumn(edges), ". ~.");
    // A short last row: the elements that start in the file.
    EXPECT_EQ(FormatDataColumn(std::span(row).first(3), ByteRepresentation::Unsigned16, false),
              "    1   255 ");
}

TEST(BinaryFileTest, ParsesHexadecimalPairs) {
    // Spaces and commas may separate the pairs, and either case is read; an odd digit count, a
    // non-hex digit or empty input gives no bytes.
    EXPECT_EQ(ParseHexBytes("4d 5A,90"), std::string("\x4d\x5a\x90"));
    EXPECT_EQ(ParseHexBytes("4d5"), std::nullopt);
    EXPECT_EQ(ParseHexBytes("zz"), std::nullopt);
    EXPECT_EQ(ParseHexBytes(""), std::nullopt);
}

} // namespace
} // namespace scrib::testing
