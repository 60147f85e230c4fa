/*
 * Builds module descriptions from COFF object files or archives and links their public and
 * external symbols across the set. ReadObjModules turns each readable object into an ObjModule
 * through moduleOf and appends it. CrossReference must then run over the whole set to fill the
 * symbol flags and the relations table. CrossReferenceText reads those flags and relations, and
 * calls FindSymbol, which searches by name afresh on every call.
 */
#include "analysis/objxref/obj_xref.h"

#include "base/ascii_case.h"
#include "formats/coff/coff_object.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

namespace scrib {

namespace {

namespace coff = formats::coff;

bool skipped(std::string_view name) {
    return name.starts_with("??") || name.starts_with("__");
}

// Reads bytes 4 to 7 of the auxiliary data as a little-endian 32-bit value; shorter auxiliary data
// gives 0. E.g. bytes 10 02 00 00 give 0x0210 = 528.
std::uint32_t auxiliarySize(const coff::ObjectSymbol& symbol) {
    if (symbol.auxiliary.size() < 8)
        return 0;
    std::uint32_t size = 0;
    for (int i = 3; i >= 0; --i)
        size = size << 8 | symbol.auxiliary[4 + static_cast<std::size_t>(i)];
    return size;
}

// Sections sharing a name merge into one entry holding the sum of their raw sizes; entries keep
// the order in which each name first appears.
ObjModule moduleOf(const coff::CoffObject& object, std::string file) {
    ObjModule module;
    module.name = std::filesystem::path(file).filename().string();
    module.file = std::move(file);
    for (const coff::ObjectSection& section : object.sections) {
        auto same = std::ranges::find(module.sections, section.name, &ObjSection::name);
        if (same == module.sections.end())
            module.sections.push_back({section.name, section.rawSize});
        else
            same->size += section.rawSize;
    }
    for (const coff::ObjectSymbol& symbol : object.symbols) {
        // A file-class symbol with auxiliary data replaces the default name (the file's base name)
        // with its text up to the first NUL, or all of it when there is none; a later one
        // overrides an earlier one.
        if (symbol.storageClass == coff::kClassFile && !symbol.auxiliary.empty()) {
            const auto* text = reinterpret_cast<const char*>(symbol.auxiliary.data());
            module.name.assign(text, std::find(text, text + symbol.auxiliary.size(), '\0'));
            continue;
        }
        if (symbol.storageClass != coff::kClassExternal || skipped(symbol.name))
            continue;
        // A common symbol (undefined with a size) is a definition the linker places.
        if (symbol.sectionNumber != 0)
            module.publics.push_back({symbol.name, 0, auxiliarySize(symbol)});
        else if (symbol.value != 0)
            module.publics.push_back({symbol.name, 0, symbol.value});
        else
            module.externs.push_back({symbol.name, 0, 0});
    }
    return module;
}

// Reads the whole file in binary mode; false when it cannot be opened or a read error occurs,
// while an empty file gives true with no bytes.
bool readFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

} // namespace

// The order of the tests settles mixed names: a name containing both "DATA" and "TEXT" counts as
// data.
SectionKind KindOfSection(std::string_view name) {
    std::string upper(name);
    std::ranges::transform(upper, upper.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (upper.find("DATA") != std::string::npos)
        return SectionKind::Data;
    if (upper.find("BSS") != std::string::npos)
        return SectionKind::Bss;
    if (upper.find("TEXT") != std::string::npos)
        return SectionKind::Code;
    return SectionKind::Other;
}

// Sums in 64 bits over every section whose name classifies as `kind`.
std::uint64_t ObjModule::size(SectionKind kind) const {
    std::uint64_t total = 0;
    for (const ObjSection& section : sections)
        if (KindOfSection(section.name) == kind)
            total += section.size;
    return total;
}

// Appends to `modules` without clearing it, so several files can be read into one set; every
// failure returns before anything is appended.
bool ReadObjModules(const std::string& path, std::vector<ObjModule>& modules, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!readFile(path, bytes)) {
        error = "cannot be read";
        return false;
    }
    if (!coff::IsArchive(bytes)) {
        auto object = coff::ReadCoffObject(bytes);
        if (auto* problem = std::get_if<std::string>(&object)) {
            error = *problem;
            return false;
        }
        modules.push_back(moduleOf(std::get<coff::CoffObject>(object), path));
        return true;
    }
    // An archive whose members all fail to read as objects still returns true and contributes no
    // modules.
    auto members = coff::ReadArchiveMembers(bytes);
    if (auto* problem = std::get_if<std::string>(&members)) {
        error = *problem;
        return false;
    }
    // Members that are no i386 objects (import stubs of other kinds) are passed over.
    for (const coff::ArchiveMember& member : std::get<std::vector<coff::ArchiveMember>>(members)) {
        auto object = coff::ReadCoffObject(member.bytes);
        if (auto* read = std::get_if<coff::CoffObject>(&object))
            modules.push_back(moduleOf(*read, path + "(" + member.name + ")"));
    }
    return true;
}

// All flags and relations are reset first, so the pass can run again after modules are added.
// emplace keeps the first extern of a name in a module, so only that entry can become Resolved.
void CrossReference(std::vector<ObjModule>& modules) {
    const std::size_t count = modules.size();
    std::vector<std::unordered_map<std::string_view, ObjSymbol*>> externsOf(count);
    for (std::size_t j = 0; j < count; ++j) {
        modules[j].relations.assign(count, 0);
        for (ObjSymbol& symbol : modules[j].externs) {
            symbol.flags = 0;
            externsOf[j].emplace(symbol.name, &symbol);
        }
    }
    for (std::size_t m = 0; m < count; ++m)
        for (ObjSymbol& symbol : modules[m].publics) {
            symbol.flags = 0;
            // A public is checked against the externs of every other module, never its own. Each
            // match marks both symbols and sets bit 0 of this module's relation to j and bit 1 of
            // j's relation to this one; e.g. module 0 defining f that module 2 uses gives
            // relations[0][2] |= 1 and relations[2][0] |= 2.
            for (std::size_t j = 0; j < count; ++j) {
                if (j == m)
                    continue;
                const auto found = externsOf[j].find(symbol.name);
                if (found == externsOf[j].end())
                    continue;
                found->second->flags |= obj_flags::Resolved;
                symbol.flags |= obj_flags::Used;
                modules[m].relations[j] |= 0x01;
                modules[j].relations[m] |= 0x02;
            }
            // Unreferenced is set only after every other module has been checked, so no public
            // carries both Used and Unreferenced.
            if (!(symbol.flags & obj_flags::Used))
                symbol.flags |= obj_flags::Unreferenced;
        }
}

// Names match exactly, and each module is searched in its own lists, so a module can show up in
// both lists; indices come out in ascending order.
SymbolUse FindSymbol(const std::vector<ObjModule>& modules, std::string_view name) {
    SymbolUse use;
    for (std::size_t i = 0; i < modules.size(); ++i) {
        if (std::ranges::find(modules[i].publics, name, &ObjSymbol::name) !=
            modules[i].publics.end())
            use.definedIn.push_back(i);
        if (std::ranges::find(modules[i].externs, name, &ObjSymbol::name) !=
            modules[i].externs.end())
            use.usedIn.push_back(i);
    }
    return use;
}

std::string CrossReferenceText(const std::vector<ObjModule>& modules) {
    std::string out;
    // Indexed by SectionKind's value: Code, Data, Bss and Other are 0 to 3.
    std::uint64_t totals[4] = {};
    for (const ObjModule& module : modules) {
        out += "module " + AsciiLowerCase(module.name) + " " + module.file + "\n";
        out += "  code " + std::to_string(module.size(SectionKind::Code)) + " data " +
               std::to_string(module.size(SectionKind::Data)) + " bss " +
               std::to_string(module.size(SectionKind::Bss)) + "\n";
        for (const ObjSection& section : module.sections) {
            out += "  section " + section.name + " " + std::to_string(section.size) + "\n";
            totals[static_cast<int>(KindOfSection(section.name))] += section.size;
        }
        for (const ObjSymbol& symbol : module.publics) {
            out += "  public " + symbol.name;
            if (symbol.size)
                out += " (size " + std::to_string(symbol.size) + ")";
            if (symbol.flags & obj_flags::Unreferenced)
                out += " unreferenced";
            else
                for (std::size_t j : FindSymbol(modules, symbol.name).usedIn)
                    out += " used-in " + AsciiLowerCase(modules[j].name);
            out += "\n";
        }
        for (const ObjSymbol& symbol : module.externs) {
            out += "  extern " + symbol.name;
            const SymbolUse use = FindSymbol(modules, symbol.name);
            // Only the first defining module is named when several define the symbol; an extern
            // without a public of its name anywhere is reported unresolved.
            if (use.definedIn.empty())
                out += " unresolved";
            else
                out += " defined-in " + AsciiLowerCase(modules[use.definedIn.front()].name);
            out += "\n";
        }
        // relations stays empty until CrossReference has run, and then no imports-from lines are
        // written.
        for (std::size_t j = 0; j < module.relations.size(); ++j)
            if (module.relations[j] & 0x02)
                out += "  imports-from " + AsciiLowerCase(modules[j].name) + "\n";
    }
    out += "totals code " + std::to_string(totals[static_cast<int>(SectionKind::Code)]) + " data " +
           std::to_string(totals[static_cast<int>(SectionKind::Data)]) + " bss " +
           std::to_string(totals[static_cast<int>(SectionKind::Bss)]) + " other " +
           std::to_string(totals[static_cast<int>(SectionKind::Other)]) + "\n";
    return out;
}

} // namespace scrib
