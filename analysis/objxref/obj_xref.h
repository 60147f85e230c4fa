// The cross reference of a set of object modules: each module's sections and
// size totals, its publics and externs, which publics no other module uses,
// where a symbol is defined and used, and which module imports from which.
// Modules come from COFF object files and from the members of archives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scrib {

namespace obj_flags {
inline constexpr std::uint8_t Used = 0x01;         // a public another module uses
inline constexpr std::uint8_t Unreferenced = 0x02; // a public no other module uses
inline constexpr std::uint8_t Resolved = 0x04;     // an extern another module defines
} // namespace obj_flags

struct ObjSymbol {
    std::string name;
    std::uint8_t flags = 0;
    std::uint32_t size = 0; // from the first auxiliary record, or a common symbol's size
};

enum class SectionKind { Code, Data, Bss, Other };

struct ObjSection {
    std::string name;
    std::uint32_t size = 0; // raw sizes of the sections of this name, summed
};

struct ObjModule {
    std::string file; // the object file (with "(member)" for an archive's member)
    std::string name; // the source file named by the module, else the file's name
    std::vector<ObjSection> sections;
    std::vector<ObjSymbol> publics;
    std::vector<ObjSymbol> externs;
    // Per module of the set: bit 0 this one exports to it, bit 1 imports from it.
    std::vector<std::uint8_t> relations;

    std::uint64_t size(SectionKind kind) const;
};

// By the name upper-cased: "DATA" in it is data (".rdata" too), else "BSS" bss,
// else "TEXT" code, else other.
SectionKind KindOfSection(std::string_view name);

// The modules of a file: one for an object file, one per object member of an
// archive. False (and `error` set to the file's problem) when the file cannot
// be read or is no i386 object file or archive of them.
bool ReadObjModules(const std::string& path, std::vector<ObjModule>& modules, std::string& error);

// Fills the flags of every symbol and the relations between the modules.
void CrossReference(std::vector<ObjModule>& modules);

// The modules that define `name` and those that use it, by index.
struct SymbolUse {
    std::vector<std::size_t> definedIn;
    std::vector<std::size_t> usedIn;
};
SymbolUse FindSymbol(const std::vector<ObjModule>& modules, std::string_view name);

// The whole cross reference as text, one item a line (scribscan objxref).
std::string CrossReferenceText(const std::vector<ObjModule>& modules);

} // namespace scrib
