/*
 * Implements the bounds-checked reader and the buffered writer of the archive encoding. Every read
 * goes through take, which throws Truncated instead of reading past the end. Counts read from the
 * file pass expect before anything is reserved for them. Each class introduction and each new
 * object adds one reader entry, which mirrors how the writer's nextIndex_ numbers classes and
 * objects from one shared sequence.
 */
#include "yarn/framework/archive.h"

#include "platform/codepage.h"

#include <bit>
#include <cassert>
#include <cstring>

namespace yarn::fw {

// Values are copied with memcpy in native byte order, which matches the file's little-endian order
// only on such machines.
static_assert(std::endian::native == std::endian::little, "archives are little-endian");

namespace {

// Tags of the object encoding.
constexpr std::uint16_t kNoObject = 0;
constexpr std::uint16_t kBigIndex = 0x7FFF;
constexpr std::uint16_t kClassBit = 0x8000;
constexpr std::uint16_t kNewClass = 0xFFFF;
constexpr std::uint32_t kBigClassBit = 0x80000000;

// Length prefixes of strings and counts.
constexpr std::uint8_t kLongString = 0xFF;
constexpr std::uint16_t kUtf16String = 0xFFFE;
constexpr std::uint16_t kHugeString = 0xFFFF;
constexpr std::uint16_t kHugeCount = 0xFFFF;

const char* describe(ArchiveError::Reason reason) {
    switch (reason) {
    case ArchiveError::Reason::Truncated:
        return "archive ends early";
    case ArchiveError::Reason::BadString:
        return "malformed string length";
    case ArchiveError::Reason::WrongClass:
        return "unexpected class";
    case ArchiveError::Reason::BadReference:
        return "reference to no object";
    }
    return "damaged archive";
}

} // namespace

ArchiveError::ArchiveError(Reason reason, std::size_t offset)
    : std::runtime_error(std::string(describe(reason)) + " at offset " + std::to_string(offset)),
      reason_(reason), offset_(offset) {}

std::string_view ArchiveReader::take(std::size_t length) {
    // The subtraction cannot wrap because offset_ never exceeds the size, whereas offset_ + length
    // could overflow.
    if (length > bytes_.size() - offset_)
        throw ArchiveError(ArchiveError::Reason::Truncated, offset_);
    std::string_view taken = bytes_.substr(offset_, length);
    offset_ += length;
    return taken;
}

std::uint8_t ArchiveReader::u8() {
    return static_cast<std::uint8_t>(take(1)[0]);
}

std::uint16_t ArchiveReader::u16() {
    std::uint16_t value;
    std::memcpy(&value, take(sizeof value).data(), sizeof value);
    return value;
}

std::uint32_t ArchiveReader::u32() {
    std::uint32_t value;
    std::memcpy(&value, take(sizeof value).data(), sizeof value);
    return value;
}

void ArchiveReader::expect(std::uint64_t items, std::uint64_t itemBytes) const {
    // Dividing instead of multiplying keeps a huge count from overflowing. For example, 1,000,000
    // items of 2 bytes with 10 bytes left fails, since 1,000,000 > 5. An item size of 0 is not
    // checked.
    if (itemBytes != 0 && items > (bytes_.size() - offset_) / itemBytes)
        throw ArchiveError(ArchiveError::Reason::Truncated, offset_);
}

// A first byte below 0xFF is the length itself. After 0xFF comes a word that is one of three
// things: the length, the UTF-16 marker (returns 0 with utf16 set), or 0xFFFF followed by a 32-bit
// length.
std::size_t ArchiveReader::stringLength(std::uint8_t firstByte, bool& utf16) {
    if (firstByte != kLongString)
        return firstByte;
    const std::uint16_t word = u16();
    if (word == kUtf16String) {
        utf16 = true;
        return 0;
    }
    return word == kHugeString ? u32() : word;
}

std::string ArchiveReader::string() {
    const std::size_t start = offset_;
    bool utf16 = false;
    const std::size_t length = stringLength(u8(), utf16);
    if (!utf16)
        return std::string(take(length));
    // The marker is followed by the length of the UTF-16 text, which may not be
    // marked a second time.
    bool markedAgain = false;
    const std::size_t characters = stringLength(u8(), markedAgain);
    if (markedAgain)
        throw ArchiveError(ArchiveError::Reason::BadString, start);
    // Each UTF-16 unit takes two bytes, so this bounds the reservation by the bytes left. Each
    // unit then becomes one Windows-1252 character.
    expect(characters, 2);
    std::string text;
    text.reserve(characters);
    for (std::size_t i = 0; i < characters; ++i)
        text += static_cast<char>(platform::UnicodeToWindows1252(u16()).value_or('?'));
    return text;
}

std::uint32_t ArchiveReader::count() {
    const std::uint16_t small = u16();
    return small == kHugeCount ? u32() : small;
}

std::vector<std::string> ArchiveReader::stringList() {
    const std::uint32_t n = count();
    expect(n, 1); // every string takes at least its length byte
    std::vector<std::string> strings;
    strings.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i)
        strings.push_back(string());
    return strings;
}

std::uint32_t ArchiveReader::newEntry(Entry entry) {
    entries_.push_back(std::move(entry));
    return static_cast<std::uint32_t>(entries_.size() - 1);
}

void ArchiveReader::checkClass(std::string_view name, const ArchiveClass& type,
                               std::size_t at) const {
    if (name != type.name)
        throw ArchiveError(ArchiveError::Reason::WrongClass, at);
}

// The first object of class Foo is written as 0xFFFF, its schema, 3 and "Foo", which makes class
// entry 1 and object entry 2. A second Foo object is 0x8001 and becomes entry 3. A later reference
// to the first object is 0x0002. Tag 0x7FFF is followed by a 32-bit index whose top bit marks a
// class.
ArchiveReader::Reference ArchiveReader::readReference(const ArchiveClass& type) {
    const std::size_t at = offset_;
    const std::uint16_t tag = u16();
    if (tag == kNoObject)
        return {Reference::Kind::None, 0};

    std::uint32_t classIndex = 0;
    if (tag == kNewClass) {
        const std::uint16_t schema = u16();
        const std::string_view name = take(u16());
        checkClass(name, type, at);
        if (schema != type.schema)
            throw ArchiveError(ArchiveError::Reason::WrongClass, at);
        classIndex = newEntry({true, std::string(name), nullptr});
    } else if (tag == kBigIndex) {
        const std::uint32_t big = u32();
        if (!(big & kBigClassBit))
            return {Reference::Kind::Earlier, big};
        classIndex = big & ~kBigClassBit;
    } else if (tag & kClassBit) {
        classIndex = tag & ~kClassBit;
    } else {
        return {Reference::Kind::Earlier, tag};
    }

    // The new object's entry is made only after its class index has passed two checks: it names an
    // existing class entry rather than an object, and that class is the expected one.
    if (classIndex >= entries_.size() || !entries_[classIndex].isClass)
        throw ArchiveError(ArchiveError::Reason::BadReference, at);
    checkClass(entries_[classIndex].className, type, at);
    return {Reference::Kind::New, newEntry({false, entries_[classIndex].className, nullptr})};
}

std::shared_ptr<void> ArchiveReader::earlierObject(std::uint32_t index,
                                                   const ArchiveClass& type) const {
    // The reference has just been read: its tag is behind the current offset.
    const std::size_t at = offset_;
    // An object whose fields are still being read has a null pointer, so a reference to it from
    // inside its own fields fails here.
    if (index >= entries_.size() || entries_[index].isClass || !entries_[index].object)
        throw ArchiveError(ArchiveError::Reason::BadReference, at);
    checkClass(entries_[index].className, type, at);
    return entries_[index].object;
}

void ArchiveWriter::u16(std::uint16_t value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    bytes_.append(bytes, sizeof bytes);
}

void ArchiveWriter::u32(std::uint32_t value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    bytes_.append(bytes, sizeof bytes);
}

// Lengths below 0xFF take one byte. Lengths up to 0xFFFD take 0xFF and a word, so 300 gives FF 2C
// 01. Longer ones take FF, FFFF and a 32-bit length, so 0xFFFE never appears as a length and stays
// the UTF-16 marker.
void ArchiveWriter::string(std::string_view text) {
    const std::size_t length = text.size();
    assert(length <= UINT32_MAX);
    if (length < kLongString) {
        u8(static_cast<std::uint8_t>(length));
    } else {
        u8(kLongString);
        if (length < kUtf16String) {
            u16(static_cast<std::uint16_t>(length));
        } else {
            u16(kHugeString);
            u32(static_cast<std::uint32_t>(length));
        }
    }
    bytes_.append(text);
}

void ArchiveWriter::count(std::uint32_t value) {
    if (value < kHugeCount) {
        u16(static_cast<std::uint16_t>(value));
    } else {
        u16(kHugeCount);
        u32(value);
    }
}

void ArchiveWriter::stringList(std::span<const std::string> strings) {
    count(static_cast<std::uint32_t>(strings.size()));
    for (const std::string& text : strings)
        string(text);
}

// A new class takes its index before its first object does, so one object of a new class uses two
// consecutive indexes.
bool ArchiveWriter::writeObjectTag(const void* object, const ArchiveClass& type) {
    if (!object) {
        u16(kNoObject);
        return false;
    }
    // A known object is written as its bare index: one word below 0x7FFF, otherwise 0x7FFF
    // followed by the index in 32 bits. No fields follow it.
    if (auto known = objects_.find(object); known != objects_.end()) {
        if (known->second < kBigIndex) {
            u16(static_cast<std::uint16_t>(known->second));
        } else {
            u16(kBigIndex);
            u32(known->second);
        }
        return false;
    }
    // A known class is written as its index with the top bit set, so index 1 gives 0x8001. Larger
    // indexes use 0x7FFF and a 32-bit index with its top bit set.
    if (auto known = classes_.find(std::string(type.name)); known != classes_.end()) {
        if (known->second < kBigIndex) {
            u16(static_cast<std::uint16_t>(kClassBit | known->second));
        } else {
            u16(kBigIndex);
            u32(kBigClassBit | known->second);
        }
    } else {
        u16(kNewClass);
        u16(type.schema);
        u16(static_cast<std::uint16_t>(type.name.size()));
        bytes_.append(type.name);
        classes_.emplace(type.name, nextIndex_++);
    }
    objects_.emplace(object, nextIndex_++);
    return true;
}

} // namespace yarn::fw
