/*
 * Parses i386 COFF objects and ar archives held in a byte span. ReadCoffObject first reads the
 * file header. It then reads the section headers, resolving "/n" names through the string table
 * that follows the symbols. Finally it walks the symbol table, copying each symbol's auxiliary
 * bytes and stepping over them. ReadArchiveMembers walks the 60-byte member headers, keeps the
 * "//" long-name table for later "/n" names and skips the symbol index. Members come back as spans
 * into the input; every failure comes back as text.
 */
#include "formats/coff/coff_object.h"

#include "formats/bytes/byte_reader.h"

#include <charconv>
#include <optional>

namespace formats::coff {

namespace {

constexpr std::size_t kFileHeaderSize = 20;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kSymbolSize = 18;
constexpr std::string_view kArchiveMagic = "!<arch>\n";
constexpr std::size_t kMemberHeaderSize = 60;

// Keeps bytes up to the first NUL, or all of them when there is none.
std::string fixedName(std::span<const std::uint8_t> bytes) {
    std::string name(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
    return name;
}

// Trailing spaces pad archive fields and are dropped; an empty text or any other character gives
// nothing: "1234  " gives 1234, "12a" gives nothing.
std::optional<std::uint64_t> decimal(std::string_view text) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

} // namespace

std::variant<CoffObject, std::string> ReadCoffObject(std::span<const std::uint8_t> bytes) {
    const ByteReader reader(bytes);
    const auto machine = reader.u16(0);
    const auto sectionCount = reader.u16(2);
    const auto symbolTable = reader.u32(8);
    const auto symbolCount = reader.u32(12);
    const auto optionalHeader = reader.u16(16);
    // A successful read at offset 16 means bytes up to 17 exist, so the earlier header fields
    // dereferenced below are present too.
    if (!machine || !optionalHeader || *machine != kMachineI386 || *optionalHeader != 0)
        return std::string("Unrecognized file format");
    CoffObject object;
    object.machine = *machine;
    // The string table starts right after the symbols: pointer + count * 18, summed in 64 bits.
    const std::uint64_t strings =
        std::uint64_t{*symbolTable} + std::uint64_t{*symbolCount} * kSymbolSize;
    // The range is checked only when there are symbols.
    if (*symbolCount && !reader.contains(*symbolTable, strings - *symbolTable))
        return std::string("symbol table out of range");
    // A name of the string table: offsets count from the table's size field.
    const auto stringAt = [&](std::uint64_t offset) { return reader.cString(strings + offset); };

    for (std::uint32_t i = 0; i < *sectionCount; ++i) {
        const auto header = reader.slice(kFileHeaderSize + std::uint64_t{i} * kSectionHeaderSize,
                                         kSectionHeaderSize);
        if (!header)
            return std::string("section headers out of range");
        ObjectSection section;
        section.name = fixedName(header->first(8));
        // A name "/123" looks up string table offset 123. A non-numeric offset, or one that cannot
        // be read, leaves the 8-byte name.
        if (section.name.starts_with('/'))
            if (const auto offset = decimal(std::string_view(section.name).substr(1)))
                if (const auto name = stringAt(*offset))
                    section.name = *name;
        // Raw data size, bytes 16 to 19 of the section header; 0 when unreadable.
        section.rawSize = ByteReader(*header).u32(16).value_or(0);
        object.sections.push_back(std::move(section));
    }

    for (std::uint32_t i = 0; i < *symbolCount;) {
        const std::uint64_t at = *symbolTable + std::uint64_t{i} * kSymbolSize;
        const auto record = reader.slice(at, kSymbolSize);
        if (!record)
            return std::string("symbol table out of range");
        const ByteReader symbolReader(*record);
        ObjectSymbol symbol;
        // Four zero bytes mean the next four hold a string table offset instead of an inline name.
        if (symbolReader.u32(0) == 0u) {
            const auto name = stringAt(*symbolReader.u32(4));
            if (!name)
                return std::string("string table out of range");
            symbol.name = *name;
        } else {
            symbol.name = fixedName(record->first(8));
        }
        symbol.value = *symbolReader.u32(8);
        // The section number is signed, so raw 0xFFFF becomes -1.
        symbol.sectionNumber = static_cast<std::int16_t>(*symbolReader.u16(12));
        symbol.storageClass = *symbolReader.u8(16);
        const std::uint8_t auxiliaryCount = *symbolReader.u8(17);
        const auto auxiliary =
            reader.slice(at + kSymbolSize, std::uint64_t{auxiliaryCount} * kSymbolSize);
        // Auxiliary records must lie in the file and inside the declared count: with 5 symbols, i
        // = 3 and 2 auxiliaries needs 6 records, which is rejected.
        if (!auxiliary || i + 1u + auxiliaryCount > *symbolCount)
            return std::string("symbol table out of range");
        symbol.auxiliary.assign(auxiliary->begin(), auxiliary->end());
        object.symbols.push_back(std::move(symbol));
        // Steps over the auxiliary records so they are not read as symbols.
        i += 1u + auxiliaryCount;
    }
    return object;
}

bool IsArchive(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kArchiveMagic.size() &&
           std::string_view(reinterpret_cast<const char*>(bytes.data()), kArchiveMagic.size()) ==
               kArchiveMagic;
}

std::variant<std::vector<ArchiveMember>, std::string>
ReadArchiveMembers(std::span<const std::uint8_t> bytes) {
    if (!IsArchive(bytes))
        return std::string("Unrecognized file format");
    const ByteReader reader(bytes);
    std::vector<ArchiveMember> members;
    std::span<const std::uint8_t> longNames;
    for (std::uint64_t at = kArchiveMagic.size(); at < bytes.size();) {
        const auto header = reader.slice(at, kMemberHeaderSize);
        if (!header)
            return std::string("archive member header cut off");
        const std::string_view text(reinterpret_cast<const char*>(header->data()),
                                    kMemberHeaderSize);
        // The member's size is a decimal text at bytes 48 to 57 of its header.
        const auto size = decimal(text.substr(48, 10));
        const auto body = size ? reader.slice(at + kMemberHeaderSize, *size) : std::nullopt;
        if (!body)
            return std::string("archive member out of range");
        std::string name(text.substr(0, 16));
        // Trims trailing spaces; an all-space name becomes empty, because npos + 1 wraps to 0.
        name.erase(name.find_last_not_of(' ') + 1);
        if (name == "/" || name == "/SYM64/") {
            // the symbol index
        } else if (name == "//") {
            // Only names after this member can use the table; a "/n" name seen earlier finds it
            // empty and fails.
            longNames = *body;
        } else {
            if (name.size() > 1 && name.front() == '/') {
                const auto offset = decimal(std::string_view(name).substr(1));
                if (!offset || *offset >= longNames.size())
                    return std::string("archive member name out of range");
                const std::string_view table(reinterpret_cast<const char*>(longNames.data()),
                                             longNames.size());
                // A long name ends at '/' or a newline; when neither follows, the rest of the
                // table is taken.
                name = std::string(
                    table.substr(*offset, table.find_first_of("/\n", *offset) - *offset));
            } else if (name.ends_with('/')) {
                // Short names end in '/', which is removed: "foo.o/" becomes "foo.o".
                name.pop_back();
            }
            members.push_back({std::move(name), *body});
        }
        // An odd-sized body is followed by one pad byte: size 101 puts the next header at at + 60
        // + 102.
        at += kMemberHeaderSize + *size + (*size & 1); // members start on even offsets
    }
    return members;
}

} // namespace formats::coff
