/*
 * Tests the archive reader and writer: length-prefixed strings, counts, UTF-16 strings turned into
 * Windows-1252, objects that are written once and then referred to by index, and the ArchiveError
 * reasons for damaged input. Tagged is a small record whose writeTagged and readTagged are passed
 * as callbacks to object(), so the archive handles class and object indexes while the callbacks
 * handle the fields.
 */
#include "yarn/framework/archive.h"

#include <gtest/gtest.h>
#include <initializer_list>

namespace yarn::fw {
namespace {

// Builds a byte string from values in 0 to 255; each value becomes one char.
std::string bytes(std::initializer_list<unsigned> values) {
    std::string result;
    for (unsigned value : values)
        result += static_cast<char>(value);
    return result;
}

// A serialisable record for the object tests: a name and a number.
struct Tagged {
    std::string name;
    std::int32_t value = 0;
};
// The class name and schema are written when the class first appears; the damage cases show that
// "CTagz" or schema 2 is refused with WrongClass.
constexpr ArchiveClass kTagged{"CTags", 1};

// Must read the fields in the order that writeTagged writes them, or every later read in the
// archive is misaligned.
Tagged readTagged(ArchiveReader& in) {
    Tagged tagged;
    tagged.name = in.string();
    tagged.value = in.i32();
    return tagged;
}

void writeTagged(ArchiveWriter& out, const Tagged& tagged) {
    out.string(tagged.name);
    out.i32(tagged.value);
}

struct LengthCase {
    std::size_t length;
    std::string prefix;
};

// The lengths sit on both sides of each point where the prefix widens: 0 and 254 take a one-byte
// prefix, 255 and 65533 take three bytes, and 65534 and 70000 take seven. The size check shows
// that the text follows the prefix with no terminator.
TEST(ArchiveTest, StringLengthPrefixesAndRoundTrip) {
    const LengthCase cases[] = {
        {0, bytes({0x00})},
        {254, bytes({0xFE})},
        {255, bytes({0xFF, 0xFF, 0x00})},
        {65533, bytes({0xFF, 0xFD, 0xFF})},
        {65534, bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
        {70000, bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string text(c.length, 'x');
        ArchiveWriter out;
        out.string(text);
        EXPECT_EQ(out.bytes().substr(0, c.prefix.size()), c.prefix);
        EXPECT_EQ(out.bytes().size(), c.prefix.size() + c.length);
        ArchiveReader in(out.bytes());
        EXPECT_EQ(in.string(), text);
        EXPECT_TRUE(in.atEnd());
    }
}

// 0xFFFE still fits in two bytes; 0xFFFF and larger values take the escape and a six-byte
// encoding.
TEST(ArchiveTest, CountPrefixesAndRoundTrip) {
    const std::pair<std::uint32_t, std::string> cases[] = {
        {0, bytes({0x00, 0x00})},
        {0xFFFE, bytes({0xFE, 0xFF})},
        {0xFFFF, bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
        {100000, bytes({0xFF, 0xFF, 0xA0, 0x86, 0x01, 0x00})},
    };
    for (const auto& [count, encoded] : cases) {
        SCOPED_TRACE(count);
        ArchiveWriter out;
        out.count(count);
        EXPECT_EQ(out.bytes(), encoded);
        ArchiveReader in(encoded);
        EXPECT_EQ(in.count(), count);
    }
}

// é keeps its code, the euro sign maps to 0x80 in Windows-1252, and the unmappable character
// becomes '?'.
TEST(ArchiveTest, Utf16StringsBecomeWindows1252) {
    // "A", e acute, the euro sign, and a character 1252 has no place for.
    const std::string encoded =
        bytes({0xFF, 0xFE, 0xFF, 0x04, 0x41, 0x00, 0xE9, 0x00, 0xAC, 0x20, 0x3A, 0x04});
    ArchiveReader in(encoded);
    EXPECT_EQ(in.string(), "A\xE9\x80?");
    EXPECT_TRUE(in.atEnd());
}

// The writer numbers classes and objects from one counter and writes only the index for a pointer
// it has already seen. A null pointer is written as zero. The reader must rebuild the same
// numbering, so the repeated reference gives back the same object as the first read, not a new
// copy.
TEST(ArchiveTest, ObjectsAreIntroducedOnceAndReferencedAfter) {
    const Tagged first{"a", 1};
    const Tagged second{"b", 2};
    ArchiveWriter out;
    for (const Tagged* object : {&first, &second, &first, static_cast<const Tagged*>(nullptr)})
        out.object(object, kTagged, writeTagged);
    // Class 1 and object 2, then object 3 of class 1, then object 2 again, then none.
    const std::string expected = bytes({0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00}) + "CTags" +
                                 bytes({0x01, 'a', 0x01, 0x00, 0x00, 0x00}) +
                                 bytes({0x01, 0x80, 0x01, 'b', 0x02, 0x00, 0x00, 0x00}) +
                                 bytes({0x02, 0x00}) + bytes({0x00, 0x00});
    EXPECT_EQ(out.bytes(), expected);

    ArchiveReader in(out.bytes());
    auto a = in.object<Tagged>(kTagged, readTagged);
    auto b = in.object<Tagged>(kTagged, readTagged);
    auto again = in.object<Tagged>(kTagged, readTagged);
    auto none = in.object<Tagged>(kTagged, readTagged);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name, "a");
    EXPECT_EQ(b->value, 2);
    EXPECT_EQ(again, a);
    EXPECT_EQ(none, nullptr);
    EXPECT_TRUE(in.atEnd());
}

// Escaped indexes go through the same index table as short ones, so the last read resolves index 3
// to the second object.
TEST(ArchiveTest, LargeIndexesUseTheEscape) {
    // 0x7FFF followed by a u32: with the top bit a class index, without it an object.
    const std::string encoded =
        bytes({0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00}) + "CTags" +
        bytes({0x00, 0x07, 0x00, 0x00, 0x00}) + bytes({0xFF, 0x7F, 0x01, 0x00, 0x00, 0x80}) +
        bytes({0x00, 0x08, 0x00, 0x00, 0x00}) + bytes({0xFF, 0x7F, 0x03, 0x00, 0x00, 0x00});
    ArchiveReader in(encoded);
    auto first = in.object<Tagged>(kTagged, readTagged);
    auto second = in.object<Tagged>(kTagged, readTagged);
    auto again = in.object<Tagged>(kTagged, readTagged);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->value, 8);
    EXPECT_EQ(again, second);
}

struct DamageCase {
    const char* name;
    std::string bytes;
    ArchiveError::Reason reason;
};

// Reads a string, then objects until the end.
void readAll(const std::string& encoded) {
    // The reader first takes a string list, so each damage case begins with one (noStrings) before
    // any objects.
    ArchiveReader in(encoded);
    in.stringList();
    while (!in.atEnd())
        in.object<Tagged>(kTagged, readTagged);
}

// Every case must throw ArchiveError with the expected reason and an offset no further than the
// end of the input. A case that reads to the end without an error fails the test. These cases
// include counts and lengths that promise more bytes than remain, indexes that name nothing or
// name the wrong kind of entry, and a class that does not match kTagged.
TEST(ArchiveTest, DamagedArchivesAreRefused) {
    using R = ArchiveError::Reason;
    const std::string header = bytes({0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00}) + "CTags";
    const std::string noStrings = bytes({0x00, 0x00});
    const DamageCase cases[] = {
        {"empty", "", R::Truncated},
        {"string past the end", bytes({0x01, 0x00, 0x05, 'a'}), R::Truncated},
        {"long string past the end", bytes({0x01, 0x00, 0xFF, 0x00, 0x01, 'a'}), R::Truncated},
        {"count past the end", bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), R::Truncated},
        {"utf-16 marked twice", bytes({0x01, 0x00, 0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0x00}),
         R::BadString},
        {"utf-16 past the end", bytes({0x01, 0x00, 0xFF, 0xFE, 0xFF, 0x02, 0x41, 0x00}),
         R::Truncated},
        {"object fields cut short", noStrings + header + bytes({0x01, 'a', 0x01}), R::Truncated},
        {"reference to no object", noStrings + bytes({0x05, 0x00}), R::BadReference},
        {"reference to a class", noStrings + header + bytes({0x00, 0, 0, 0, 0, 0x01, 0x00}),
         R::BadReference},
        {"class index of an object", noStrings + header + bytes({0x00, 0, 0, 0, 0, 0x02, 0x80}),
         R::BadReference},
        {"escaped reference to nothing", noStrings + bytes({0xFF, 0x7F, 0x09, 0, 0, 0}),
         R::BadReference},
        {"another class", noStrings + bytes({0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00}) + "CTagz",
         R::WrongClass},
        {"another schema", noStrings + bytes({0xFF, 0xFF, 0x02, 0x00, 0x05, 0x00}) + "CTags",
         R::WrongClass},
        {"class name past the end", noStrings + bytes({0xFF, 0xFF, 0x01, 0x00, 0x50, 0x00}),
         R::Truncated},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            readAll(c.bytes);
            ADD_FAILURE() << "read without an error";
        } catch (const ArchiveError& error) {
            EXPECT_EQ(error.reason(), c.reason) << error.what();
            // The offset may equal the size, because truncation is reported at the end of the
            // input.
            EXPECT_LE(error.offset(), c.bytes.size());
        }
    }
}

} // namespace
} // namespace yarn::fw
