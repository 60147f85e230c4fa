/*
 * Reads COFF objects and archive libraries from byte spans through ByteReader, whose reads yield
 * empty optionals past the end of the span. ReadCoffObject checks the header, section table and
 * symbol table against the file size before it dereferences any reads from them. It also resolves
 * long section and symbol names through the string table that directly follows the symbols.
 * ReadArchive walks the 60-byte member headers in file order and keeps the "//" long-name member
 * it passes, so later "/N" names can be resolved against it. ReadShortImport recognises an
 * import-library member by its first two fields and pulls out two NUL-terminated names.
 */
#include "toolchain/peinfo/object_files.h"

#include "formats/bytes/byte_reader.h"
#include "formats/pe/pe_format.h"

#include <algorithm>
#include <cstdlib>

namespace toolchain::peinfo {

namespace pe = formats::pe;
using formats::ByteReader;

namespace {

// An archive starts with this 8-byte magic. Each member then has a 60-byte header whose last two
// bytes must be '`' and '\n'.
constexpr std::string_view kArchiveMagic = "!<arch>\n";
constexpr std::size_t kMemberHeaderSize = 60;

// Header fields are padded, so trailing spaces and NULs are cut; for example the 16-byte field
// "foo.obj/" followed by eight spaces becomes "foo.obj/".
std::string trimmed(std::span<const std::uint8_t> field) {
    std::string text(field.begin(), field.end());
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    return text;
}

} // namespace

// A span too short for either field yields an empty optional, which compares unequal, so the span
// is not an object. Only the i386 machine number is recognised.
bool IsCoffObject(std::span<const std::uint8_t> bytes) {
    const ByteReader in(bytes);
    return in.u16(0) == pe::kMachineI386 && in.u16(16) == 0; // no optional header
}

bool ReadCoffObject(std::span<const std::uint8_t> bytes, CoffObject& object, std::string& error) {
    const ByteReader in(bytes);
    // These checks run before the matching fields are dereferenced, so every later unchecked read
    // falls inside a table already known to fit.
    if (!in.contains(0, pe::kFileHeaderSize)) {
        error = "truncated object: the file header is cut off";
        return false;
    }
    object.machine = *in.u16(0);
    const std::uint16_t sectionCount = *in.u16(2);
    object.timeDateStamp = *in.u32(4);
    const std::uint32_t symbolsAt = *in.u32(8);
    const std::uint32_t symbolCount = *in.u32(12);
    // The section count is widened to 64 bits so that the product with the header size cannot
    // overflow.
    if (!in.contains(pe::kFileHeaderSize, std::uint64_t{sectionCount} * pe::kSectionHeaderSize)) {
        error = "truncated object: the section table is cut off";
        return false;
    }
    // The string table starts right after the last symbol record. The sum is computed in 64 bits.
    const std::uint64_t stringsAt = symbolsAt + std::uint64_t{symbolCount} * pe::kCoffSymbolSize;
    // With no symbols, the symbol pointer is never checked or used, and the string table is
    // treated as empty.
    if (symbolCount && !in.contains(symbolsAt, stringsAt - symbolsAt)) {
        error = "truncated object: the symbol table is cut off";
        return false;
    }
    // The first four bytes of the string table give its size, and offsets are measured from its
    // start. A missing size reads as 0, which makes every long-name lookup fail.
    const std::uint32_t stringsSize = symbolCount ? in.u32(stringsAt).value_or(0) : 0;
    // Offsets below 4 point into the size field and offsets at or past the size lie outside the
    // table; both give nullopt. Other offsets read a C string with a limit of 1024 passed to
    // cString.
    auto longName = [&](std::uint32_t offset) -> std::optional<std::string> {
        if (offset < 4 || offset >= stringsSize)
            return std::nullopt;
        return in.cString(stringsAt + offset, 1024);
    };

    for (std::uint16_t i = 0; i < sectionCount; ++i) {
        const std::size_t at = pe::kFileHeaderSize + std::size_t{i} * pe::kSectionHeaderSize;
        ObjectSection section;
        section.name = trimmed(*in.slice(at, 8));
        // A name of the form "/N" refers to the string at decimal offset N; for example "/4" reads
        // the string at stringsAt + 4. If the lookup fails, the short text "/4" is kept as the
        // name.
        if (section.name.size() > 1 && section.name[0] == '/') {
            if (const auto full = longName(static_cast<std::uint32_t>(
                    std::strtoul(section.name.c_str() + 1, nullptr, 10))))
                section.name = *full;
        }
        section.size = *in.u32(at + 16);
        section.relocations = *in.u16(at + 32);
        section.characteristics = *in.u32(at + 36);
        object.sections.push_back(section);
    }
    for (std::uint32_t i = 0; i < symbolCount; ++i) {
        const std::uint64_t at = symbolsAt + std::uint64_t{i} * pe::kCoffSymbolSize;
        ObjectSymbol symbol;
        // A symbol whose first four name bytes are zero holds a string-table offset in the next
        // four bytes. Unlike a section name, an unresolvable symbol name fails the whole read.
        if (*in.u32(at) == 0) {
            const auto name = longName(*in.u32(at + 4));
            if (!name) {
                error = "damaged object: symbol " + std::to_string(i) +
                        " names a string outside the string table";
                return false;
            }
            symbol.name = *name;
        } else {
            symbol.name = trimmed(*in.slice(at, 8));
        }
        // The section number is kept signed: positive values are defined symbols, 0 is undefined,
        // and negative values appear in neither list of the summary.
        symbol.section = static_cast<std::int16_t>(*in.u16(at + 12));
        symbol.storageClass = *in.u8(at + 16);
        object.symbols.push_back(symbol);
        // The byte at offset 17 counts the auxiliary records that follow, and they are skipped so
        // they are never read as symbols. For example, i = 5 with one auxiliary record moves next
        // to i = 7.
        i += *in.u8(at + 17);
    }
    return true;
}

bool IsArchive(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kArchiveMagic.size() &&
           std::equal(kArchiveMagic.begin(), kArchiveMagic.end(), bytes.begin());
}

bool ReadArchive(std::span<const std::uint8_t> bytes, std::vector<ArchiveMember>& members,
                 std::string& error) {
    const ByteReader in(bytes);
    std::span<const std::uint8_t> longNames;
    std::size_t at = kArchiveMagic.size();
    // Members are read until the offset reaches the end of the file. A header cut off by the end,
    // or one without its "`\n" terminator, fails the read.
    while (at < bytes.size()) {
        const auto header = in.slice(at, kMemberHeaderSize);
        if (!header || (*header)[58] != '`' || (*header)[59] != '\n') {
            error = "damaged library: member header at offset " + std::to_string(at);
            return false;
        }
        const std::string name = trimmed(header->subspan(0, 16));
        // The size is decimal text in columns 48 to 57. An empty field, any text after the digits
        // (end not at the terminator), or data that would run past the file end is rejected.
        const std::string sizeText = trimmed(header->subspan(48, 10));
        char* end = nullptr;
        const unsigned long long size = std::strtoull(sizeText.c_str(), &end, 10);
        const auto data = in.slice(at + kMemberHeaderSize, size);
        if (sizeText.empty() || *end || !data) {
            error = "damaged library: member " + name + " runs past the end of the file";
            return false;
        }
        // The "//" member holds the long names used by later "/N" member names. The "/" and
        // "/SYM64/" members are the symbol tables and are skipped.
        if (name == "//") {
            longNames = *data;
        } else if (name != "/" && name != "/SYM64/") {
            std::string memberName = name;
            // "/N" becomes the text from offset N up to the first '\n' or NUL. An offset outside
            // the long-name table, or a "//" member not yet seen, gives an empty name.
            if (memberName.size() > 1 && memberName[0] == '/') {
                std::size_t offset = std::strtoul(memberName.c_str() + 1, nullptr, 10);
                std::string full;
                for (; offset < longNames.size() && longNames[offset] != '\n' &&
                       longNames[offset] != '\0';
                     ++offset)
                    full += static_cast<char>(longNames[offset]);
                memberName = full;
            }
            // The trailing '/' that ends short names is dropped, so "foo.obj/" becomes "foo.obj".
            if (!memberName.empty() && memberName.back() == '/')
                memberName.pop_back();
            // Member bytes are a span into the input, so members stay valid only as long as those
            // bytes do.
            members.push_back({memberName, *data});
        }
        // Members start on even offsets, so an odd size adds one padding byte. For example, at
        // offset 8 with size 101 the next header is at 8 + 60 + 101 + 1 = 170.
        at += kMemberHeaderSize + size + (size & 1);
    }
    return true;
}

// The symbol name is a C string starting at offset 20, and the DLL name starts just past its NUL.
// For example, "Foo" fills offsets 20 to 22, its NUL is at 23, and the DLL name starts at 24.
std::optional<ShortImport> ReadShortImport(std::span<const std::uint8_t> bytes) {
    const ByteReader in(bytes);
    if (in.u16(0) != 0 || in.u16(2) != 0xFFFF)
        return std::nullopt;
    auto symbol = in.cString(20, 1024);
    if (!symbol)
        return std::nullopt;
    auto dll = in.cString(20 + symbol->size() + 1, 1024);
    if (!dll)
        return std::nullopt;
    return ShortImport{*symbol, *dll};
}

} // namespace toolchain::peinfo
