// COFF object files for the i386 (as the cross compiler writes them: long
// section names through the string table, ".rdata$zzz", ".eh_frame", common
// symbols) and the members of the archives that hold them. Reading is
// bounds-checked throughout: a cut-off or foreign file gives an error text and
// nothing else; the bytes are read, never changed. Linear in the file's size.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace formats::coff {

inline constexpr std::uint16_t kMachineI386 = 0x014C;
inline constexpr std::uint8_t kClassExternal = 2;
inline constexpr std::uint8_t kClassFile = 103;

struct ObjectSection {
    std::string name; // the full name, long ones read from the string table
    std::uint32_t rawSize = 0;
};

struct ObjectSymbol {
    std::string name;
    std::uint32_t value = 0;
    std::int16_t sectionNumber = 0; // 1-based; 0 undefined (or common, with a value)
    std::uint8_t storageClass = 0;
    // The auxiliary records that follow the symbol, 18 bytes each.
    std::vector<std::uint8_t> auxiliary;
};

struct CoffObject {
    std::uint16_t machine = 0;
    std::vector<ObjectSection> sections;
    std::vector<ObjectSymbol> symbols; // without their auxiliary records
};

// An object file's sections and symbols; an error text when the bytes are no
// i386 object file (another machine, an optional header, a table out of range).
std::variant<CoffObject, std::string> ReadCoffObject(std::span<const std::uint8_t> bytes);

struct ArchiveMember {
    std::string name; // as the archive names it ("/n" names read from its name table)
    std::span<const std::uint8_t> bytes;
};

// True when the bytes begin as an archive ("!<arch>\n").
bool IsArchive(std::span<const std::uint8_t> bytes);
// The members of an archive except its symbol and name tables; an error text
// when a member header is damaged or runs past the end.
std::variant<std::vector<ArchiveMember>, std::string>
ReadArchiveMembers(std::span<const std::uint8_t> bytes);

} // namespace formats::coff
