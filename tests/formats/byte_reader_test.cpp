/*
 * Tests for ByteReader over a byte vector, which has two ways of reading. The first reads at a
 * given offset and returns an optional that is empty when any byte would fall past the end,
 * leaving the reader unchanged. The second reads from a position that advances, and returns zero
 * or an empty value on a short read while setting a failure flag. That flag stays set even after a
 * later seek. Numbers are little-endian throughout, and strings and blocks come back as views into
 * the caller's bytes.
 */
#include "formats/bytes/byte_reader.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace formats {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ByteReaderAtOffset, ReadsWhatFitsAndNothingPastTheEnd) {
    const Bytes bytes = {0x01, 0x02, 0x03, 0x04, 0x05};
    const ByteReader in(bytes);
    EXPECT_EQ(in.u8(4), 0x05);
    // Little-endian: u16(3) takes 0x04 then 0x05 and gives 0x0504, the last pair that fits.
    EXPECT_EQ(in.u16(3), 0x0504);
    EXPECT_EQ(in.u32(1), 0x05040302u);
    EXPECT_EQ(in.u8(5), std::nullopt);
    EXPECT_EQ(in.u16(4), std::nullopt);
    EXPECT_EQ(in.u32(2), std::nullopt);

    // contains(offset, length) holds when the whole range fits, so an empty range starting right
    // at the end still counts.
    EXPECT_TRUE(in.contains(5, 0));
    EXPECT_FALSE(in.contains(6, 0));
    // Offsets and lengths from 32-bit file fields must not wrap around.
    constexpr std::uint64_t kHuge = std::numeric_limits<std::uint64_t>::max();
    // Checked with plain 64-bit addition, 1 + kHuge would wrap to 0 and pass, and kHuge + 2 would
    // wrap to 1.
    EXPECT_FALSE(in.contains(1, kHuge));
    EXPECT_FALSE(in.contains(kHuge, 2));
    EXPECT_EQ(in.u32(kHuge - 1), std::nullopt);
    ASSERT_TRUE(in.slice(1, 3));
    EXPECT_EQ(Bytes(in.slice(1, 3)->begin(), in.slice(1, 3)->end()), (Bytes{0x02, 0x03, 0x04}));
    // Bytes 3, 4 and 5 are needed, but index 5 is one past the last byte.
    EXPECT_EQ(in.slice(3, 3), std::nullopt);
}

TEST(ByteReaderAtOffset, StringsNeedTheirTerminatorOrTheirLength) {
    const Bytes bytes = {'a', 'b', 0, 3, 'x', 'y', 'z', 2, 'q'};
    const ByteReader in(bytes);
    EXPECT_EQ(in.cString(0), "ab");
    EXPECT_EQ(in.cString(2), "");
    // The limit bounds the characters before the terminator, so two letters pass a limit of 2 and
    // fail a limit of 1.
    EXPECT_EQ(in.cString(0, 2), "ab");         // exactly the limit
    EXPECT_EQ(in.cString(0, 1), std::nullopt); // longer than the limit
    EXPECT_EQ(in.cString(3), std::nullopt);    // no terminator before the end
    EXPECT_EQ(in.cString(9), std::nullopt);

    // The length is one byte. At offset 3 it reads 3 and gives "xyz". At 2 the zero byte gives "".
    // At 7 it promises 2 bytes with only 'q' left.
    EXPECT_EQ(in.lengthPrefixedString(3), "xyz");
    EXPECT_EQ(in.lengthPrefixedString(2), "");           // a zero length
    EXPECT_EQ(in.lengthPrefixedString(7), std::nullopt); // characters cut off
    EXPECT_EQ(in.lengthPrefixedString(9), std::nullopt); // length cut off
}

TEST(ByteReaderFromPosition, ReadsInOrderAndFailsForGoodAtTheFirstShortRead) {
    const Bytes bytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
    ByteReader in(bytes);
    EXPECT_EQ(in.readU8(), 0x01);
    EXPECT_EQ(in.readU16(), 0x0302);
    // readUnsigned(3) takes 0x04 0x05 0x06 and gives 0x060504, leaving the position at 6 of 7.
    EXPECT_EQ(in.readUnsigned(3), 0x060504u);
    EXPECT_EQ(in.position(), 6u);
    EXPECT_FALSE(in.failed());

    // The short read also moves the position to the end, which is why atEnd holds.
    EXPECT_EQ(in.readU16(), 0); // one byte left
    EXPECT_TRUE(in.failed());
    EXPECT_TRUE(in.atEnd());
    in.seek(0); // going back does not forget the failure
    EXPECT_TRUE(in.failed());

    ByteReader other(bytes);
    other.seek(8);
    EXPECT_TRUE(other.failed());
    // Starting at 8 in 7 bytes fails at construction, just as seek(8) does.
    EXPECT_TRUE(ByteReader(bytes, 8).failed());
    ByteReader sized(bytes);
    EXPECT_EQ(sized.readUnsigned(9), 0u);
    EXPECT_TRUE(sized.failed());
    ByteReader skipped(bytes);
    // Skipping to exactly the end is allowed. One byte further fails.
    skipped.skip(7);
    EXPECT_FALSE(skipped.failed());
    skipped.skip(1);
    EXPECT_TRUE(skipped.failed());
}

TEST(ByteReaderFromPosition, StringsAndBlocksAreViewsIntoTheBytes) {
    const Bytes bytes = {'h', 'i', 0, 'n', 'o'};
    ByteReader in(bytes);
    EXPECT_EQ(in.readCString(), "hi");
    // The bytes come back as a view, so their address is the vector's own byte 3, after "hi" and
    // its terminator.
    EXPECT_EQ(in.readBytes(1).data(), bytes.data() + 3);
    EXPECT_EQ(in.readCString(), ""); // "o" has no terminator
    EXPECT_TRUE(in.failed());

    ByteReader block(bytes);
    EXPECT_TRUE(block.readBytes(6).empty());
    EXPECT_TRUE(block.failed());
}

// Each byte gives 7 low bits, and a set top bit means more follow. The signed form sign-extends
// from bit 6 of the last byte: {0x80, 0x7F} is 0x7F << 7 = 16256, and with bit 6 set it becomes
// 16256 - 16384 = -128. {0xE5, 0x8E, 0x26} is 0x65 + (0x0E << 7) + (0x26 << 14) = 101 + 1792 +
// 622592 = 624485.
TEST(ByteReaderFromPosition, Leb128Numbers) {
    const struct {
        const char* what;
        Bytes bytes;
        std::uint64_t unsignedValue;
        std::int64_t signedValue;
    } cases[] = {
        {"one byte", {0x02}, 2, 2},
        {"sign bit of one byte", {0x7F}, 127, -1},
        {"two bytes", {0x80, 0x01}, 128, 128},
        {"negative two bytes", {0x80, 0x7F}, 16256, -128},
        {"three bytes", {0xE5, 0x8E, 0x26}, 624485, 624485},
        {"largest positive of one byte", {0x3F}, 63, 63},
        {"smallest negative of one byte", {0x40}, 64, -64},
        {"bits past 64 dropped",
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},
         std::numeric_limits<std::uint64_t>::max(),
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ByteReader u(c.bytes);
        EXPECT_EQ(u.readUleb(), c.unsignedValue);
        EXPECT_TRUE(u.atEnd());
        ByteReader s(c.bytes);
        EXPECT_EQ(s.readSleb(), c.signedValue);
        EXPECT_TRUE(s.atEnd());
        EXPECT_FALSE(u.failed() || s.failed());
    }

    // Both bytes carry the continuation bit, so the number ends past the data: zero is returned
    // and the reader is marked failed.
    const Bytes cut = {0x80, 0x80};
    ByteReader u(cut), s(cut);
    EXPECT_EQ(u.readUleb(), 0u);
    EXPECT_EQ(s.readSleb(), 0);
    EXPECT_TRUE(u.failed());
    EXPECT_TRUE(s.failed());
}

} // namespace
} // namespace formats
