// COFF object files and static libraries (archives of objects, or of import
// descriptions), read far enough for the summary report.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace toolchain::peinfo {

struct ObjectSection {
    std::string name;
    std::uint32_t size = 0, characteristics = 0;
    std::uint16_t relocations = 0;
};

struct ObjectSymbol {
    std::string name;
    std::int16_t section = 0; // 0: undefined (an external reference)
    std::uint8_t storageClass = 0;
};

struct CoffObject {
    std::uint16_t machine = 0;
    std::uint32_t timeDateStamp = 0;
    std::vector<ObjectSection> sections;
    std::vector<ObjectSymbol> symbols; // without auxiliary records
};

// An object starts with the i386 machine number; false, with `error`, when its
// tables run past the end.
bool IsCoffObject(std::span<const std::uint8_t> bytes);
bool ReadCoffObject(std::span<const std::uint8_t> bytes, CoffObject& object, std::string& error);

struct ArchiveMember {
    std::string name;
    std::span<const std::uint8_t> bytes;
};

bool IsArchive(std::span<const std::uint8_t> bytes);
// The members other than the linker's symbol and name tables.
bool ReadArchive(std::span<const std::uint8_t> bytes, std::vector<ArchiveMember>& members,
                 std::string& error);

// A short import description (a member of an import library): the function and
// its DLL.
struct ShortImport {
    std::string symbol, dll;
};
std::optional<ShortImport> ReadShortImport(std::span<const std::uint8_t> bytes);

} // namespace toolchain::peinfo
