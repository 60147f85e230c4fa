// The byte encoding of Yarn's binary files (.prj, .cfg, .stx, .tags): a flat
// sequence of little-endian values with no header of its own; strings and
// counts carry length prefixes; objects are written as tagged references that
// introduce each class and each object once, so a later reference to either is
// a small index. Indexes start at 1 in every file and are shared by classes and
// objects, in the order they first appear.
//
// Reading is bounds-checked: a damaged file raises ArchiveError with the offset
// of the fault, never reads past its end, and never allocates more than the
// bytes left could describe. Reading costs what the file holds; writing appends
// to a buffer in memory that the caller stores in one go.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace yarn::fw {

class ArchiveError : public std::runtime_error {
public:
    enum class Reason {
        Truncated,    // a value, string or count runs past the end
        BadString,    // a UTF-16 string whose length is marked twice
        WrongClass,   // a class other than the one expected, or another schema
        BadReference, // a reference to no object, or to something that is not one
    };
    ArchiveError(Reason reason, std::size_t offset);

    Reason reason() const { return reason_; }
    std::size_t offset() const { return offset_; }

private:
    Reason reason_;
    std::size_t offset_;
};

// A serialisable class as the object encoding names it.
struct ArchiveClass {
    std::string_view name;
    std::uint16_t schema;
};

class ArchiveReader {
public:
    // The bytes must outlive the reader.
    explicit ArchiveReader(std::string_view bytes) : bytes_(bytes) {}

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    // A UTF-16 string is converted to Windows-1252, '?' for what it cannot hold.
    std::string string();
    std::uint32_t count();
    std::vector<std::string> stringList();

    // Reads an object reference that must name `type`. A new object is made by
    // `readFields(*this)`, which returns it by value; a reference to an object
    // read earlier gives that same object again; "no object" gives null.
    template <typename T, typename ReadFields>
    std::shared_ptr<T> object(const ArchiveClass& type, ReadFields readFields) {
        const Reference reference = readReference(type);
        if (reference.kind == Reference::Kind::None)
            return nullptr;
        if (reference.kind == Reference::Kind::Earlier)
            return std::static_pointer_cast<T>(earlierObject(reference.index, type));
        auto made = std::make_shared<T>(readFields(*this));
        entries_[reference.index].object = made;
        return made;
    }

    // Fails with Truncated unless `items` values of at least `itemBytes` bytes
    // each can still follow: a count read from the file is checked with it
    // before anything is allocated for it.
    void expect(std::uint64_t items, std::uint64_t itemBytes) const;

    std::size_t offset() const { return offset_; }
    bool atEnd() const { return offset_ == bytes_.size(); }

private:
    struct Reference {
        enum class Kind { None, Earlier, New } kind;
        std::uint32_t index;
    };
    // One index of the file: a class, or an object with its class.
    struct Entry {
        bool isClass = false;
        std::string className;        // of the class, or of the object's class
        std::shared_ptr<void> object; // null while its fields are being read
    };

    std::string_view take(std::size_t length);
    std::string utf16String();
    std::size_t stringLength(std::uint8_t firstByte, bool& utf16);
    Reference readReference(const ArchiveClass& type);
    void checkClass(std::string_view name, const ArchiveClass& type, std::size_t at) const;
    std::uint32_t newEntry(Entry entry);
    std::shared_ptr<void> earlierObject(std::uint32_t index, const ArchiveClass& type) const;

    std::string_view bytes_;
    std::size_t offset_ = 0;
    // Index 0 is "no object"; real indexes start at 1.
    std::vector<Entry> entries_{Entry{}};
};

class ArchiveWriter {
public:
    void u8(std::uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
    void u16(std::uint16_t value);
    void u32(std::uint32_t value);
    void i32(std::int32_t value) { u32(static_cast<std::uint32_t>(value)); }
    void string(std::string_view text);
    void count(std::uint32_t value);
    void stringList(std::span<const std::string> strings);

    // Writes a reference to `object` of class `type`: the first time, the class
    // (when new) and the object's fields by `writeFields(*this, *object)`; later,
    // its index. A null object is written as "no object".
    template <typename T, typename WriteFields>
    void object(const T* object, const ArchiveClass& type, WriteFields writeFields) {
        if (writeObjectTag(object, type))
            writeFields(*this, *object);
    }

    const std::string& bytes() const { return bytes_; }

private:
    // True when the object is new and its fields must follow.
    bool writeObjectTag(const void* object, const ArchiveClass& type);

    std::string bytes_;
    std::unordered_map<const void*, std::uint32_t> objects_;
    std::unordered_map<std::string, std::uint32_t> classes_;
    std::uint32_t nextIndex_ = 1;
};

} // namespace yarn::fw
