/*
 * Writes the summary report for PE images, COFF objects and libraries into a ReportWriter. For an
 * image, header fields come first, then sections, imports, exports and debug information in that
 * fixed order. A table that fails to read stops the summary at that point with error set. Objects
 * and library members go through the object_files readers, and only symbols with the external
 * storage class are listed. A library member that is neither a short import nor a readable i386
 * object is listed by its size instead of failing the library.
 */
#include "formats/codeview/cv_format.h"
#include "formats/pe/coff_symbols.h"
#include "formats/pe/pe_exports.h"
#include "formats/pe/pe_imports.h"
#include "toolchain/peinfo/object_files.h"
#include "toolchain/peinfo/report_parts.h"

#include <ctime>

namespace toolchain::peinfo {

namespace pe = formats::pe;

namespace {

// The stamp is read as seconds since the Unix epoch and shown in UTC; for example 0 gives
// "1970-01-01 00:00:00 UTC". A value gmtime_r cannot convert prints "?".
std::string timeText(std::uint32_t stamp) {
    const std::time_t time = stamp;
    std::tm parts{};
    if (!gmtime_r(&time, &parts))
        return "?";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
    return text;
}

// Words follow this fixed order, joined by commas; for example code, execute and read bits give
// "code, execute, read". Other bits are ignored, and no known bit gives an empty string.
std::string sectionFlags(std::uint32_t flags) {
    std::string text;
    auto add = [&](std::uint32_t bit, const char* word) {
        if (flags & bit)
            text += text.empty() ? word : std::string(", ") + word;
    };
    add(pe::kSectionCode, "code");
    add(pe::kSectionInitializedData, "data");
    add(pe::kSectionUninitializedData, "uninitialized data");
    add(pe::kSectionDiscardable, "discardable");
    add(pe::kSectionExecute, "execute");
    add(pe::kSectionRead, "read");
    add(pe::kSectionWrite, "write");
    return text;
}

// Only the GUI and console subsystems are named; every other value prints "other".
const char* subsystemName(std::uint16_t subsystem) {
    switch (subsystem) {
    case pe::kSubsystemWindowsGui:
        return "Windows GUI";
    case pe::kSubsystemWindowsCui:
        return "Windows console";
    default:
        return "other";
    }
}

// Types other than these three print "other".
const char* debugTypeName(std::uint32_t type) {
    switch (type) {
    case pe::kDebugTypeCodeView:
        return "CodeView";
    case pe::kDebugTypeMisc:
        return "miscellaneous";
    case 1:
        return "COFF";
    default:
        return "other";
    }
}

// Hex always yields 10 characters, which matches the 10-wide header columns so the values line up
// under their titles.
void writeSections(const pe::Image& image, ReportWriter& out) {
    out.line("Sections:");
    out.line("  %-16s %-10s %-10s %-10s %-10s %s", "Name", "Address", "Size", "File offset",
             "File size", "Flags");
    for (const pe::SectionHeader& section : image.sections()) {
        out.line("  %-16s %s %s %s %s %s", pe::SectionFullName(image, section).c_str(),
                 Hex(section.virtualAddress).c_str(), Hex(section.virtualSize).c_str(),
                 Hex(section.pointerToRawData).c_str(), Hex(section.sizeOfRawData).c_str(),
                 sectionFlags(section.characteristics).c_str());
    }
}

// A damaged import table fails the summary. Functions imported by ordinal print their number
// instead of a name.
bool writeImports(const pe::Image& image, ReportWriter& out, std::string& error) {
    std::vector<pe::ImportedDll> dlls;
    if (!pe::ReadImports(image, dlls, error))
        return false;
    out.line("Imports: %zu DLLs", dlls.size());
    for (const pe::ImportedDll& dll : dlls) {
        out.line("  %s (%zu functions)", dll.name.c_str(), dll.functions.size());
        for (const pe::ImportedFunction& function : dll.functions) {
            if (function.byOrdinal)
                out.line("    ordinal %u", function.ordinal);
            else
                out.line("    %s", function.name.c_str());
        }
    }
    return true;
}

bool writeExports(const pe::Image& image, ReportWriter& out, std::string& error) {
    pe::ExportTable table;
    if (!pe::ReadExports(image, table, error))
        return false;
    // A table with no function addresses prints "none" even if names are present.
    if (table.functionRvas.empty()) {
        out.line("Exports: none");
        return true;
    }
    out.line("Exports of %s: %zu functions", table.dllName.c_str(), table.functionRvas.size());
    // Only named exports are listed, while the heading counts every address. The printed ordinal
    // is ordinalBase plus the index, so base 1 with index 4 prints 5. A name whose index lies past
    // the address list is skipped.
    for (const pe::ExportTable::Name& name : table.names) {
        if (name.index >= table.functionRvas.size())
            continue;
        out.line("  %5u  %s  %s", table.ordinalBase + name.index,
                 Hex(table.functionRvas[name.index]).c_str(), name.name.c_str());
    }
    return true;
}

bool writeDebugInformation(const pe::Image& image, ReportWriter& out, std::string& error) {
    const pe::FileHeader& header = image.fileHeader();
    out.line("Debug information:");
    // The symbol table is reported only when both the file offset and the count are nonzero.
    if (header.pointerToSymbolTable && header.numberOfSymbols)
        out.line("  COFF symbol table: %u symbols at file offset %s", header.numberOfSymbols,
                 Hex(header.pointerToSymbolTable).c_str());
    else
        out.line("  COFF symbol table: none");
    ImageDebugInfo debug;
    // The debug directory and CodeView data are read again here, and any damage fails the summary.
    if (!ReadImageDebugInfo(image, debug, error))
        return false;
    const pe::DataDirectory directory = image.directory(pe::DirectoryIndex::Debug);
    if (debug.entries.empty()) {
        out.line("  Debug directory: none");
    } else {
        // The directory is placed in the section that contains its RVA, or in "the headers" when
        // no section does.
        const pe::SectionHeader* section = image.sectionForRva(directory.virtualAddress);
        out.line("  Debug directory: %zu entries in %s", debug.entries.size(),
                 section ? pe::SectionFullName(image, *section).c_str() : "the headers");
        for (const pe::DebugDirectoryEntry& entry : debug.entries)
            out.line("    %s, %u bytes at file offset %s", debugTypeName(entry.type),
                     entry.sizeOfData, Hex(entry.pointerToRawData).c_str());
    }
    if (!debug.codeView) {
        out.line("  CodeView: none");
        return true;
    }
    // Procedures are counted as S_GPROC32 and S_LPROC32 records across every module's symbols,
    // with each comparison adding 0 or 1.
    std::size_t procedures = 0;
    for (const formats::cv::Module& module : debug.codeView->modules()) {
        for (const formats::cv::SymbolRecord& record :
             debug.codeView->moduleSymbols(module.index).records)
            procedures +=
                record.kind == formats::cv::S_GPROC32 || record.kind == formats::cv::S_LPROC32;
    }
    out.line("  CodeView (%s): %zu modules, %zu procedures, %zu types",
             debug.codeView->signature().c_str(), debug.codeView->modules().size(), procedures,
             debug.codeView->types().count());
    return true;
}

} // namespace

bool WriteImageSummary(const pe::Image& image, const std::string& name, ReportWriter& out,
                       std::string& error) {
    const pe::FileHeader& file = image.fileHeader();
    const pe::OptionalHeader& optional = image.optionalHeader();
    out.line("Summary of %s", name.c_str());
    out.blank();
    // The kind comes from isDll alone; the subsystem name follows it.
    out.line("Kind:                %s, %s", image.isDll() ? "dynamic link library" : "program",
             subsystemName(optional.subsystem));
    // "(Intel 386)" is appended only for the i386 machine number; any other machine prints just
    // its hex value.
    out.line("Machine:             0x%04X%s", file.machine,
             file.machine == pe::kMachineI386 ? " (Intel 386)" : "");
    out.line("Time stamp:          %s", timeText(file.timeDateStamp).c_str());
    out.line("Characteristics:     0x%04X", file.characteristics);
    out.line("Linker version:      %u.%u", optional.majorLinkerVersion,
             optional.minorLinkerVersion);
    out.line("Image base:          %s", Hex(optional.imageBase).c_str());
    out.line("Entry point:         %s", Hex(optional.addressOfEntryPoint).c_str());
    out.line("Base of code:        %s", Hex(optional.baseOfCode).c_str());
    out.line("Base of data:        %s", Hex(optional.baseOfData).c_str());
    out.line("Size of image:       %s", Hex(optional.sizeOfImage).c_str());
    out.line("Size of code:        %s", Hex(optional.sizeOfCode).c_str());
    out.line("Initialized data:    %s", Hex(optional.sizeOfInitializedData).c_str());
    out.line("Uninitialized data:  %s", Hex(optional.sizeOfUninitializedData).c_str());
    out.line("Subsystem:           %u (%s), version %u.%u", optional.subsystem,
             subsystemName(optional.subsystem), optional.majorSubsystemVersion,
             optional.minorSubsystemVersion);
    out.line("Stack:               reserve %s, commit %s", Hex(optional.sizeOfStackReserve).c_str(),
             Hex(optional.sizeOfStackCommit).c_str());
    out.line("Heap:                reserve %s, commit %s", Hex(optional.sizeOfHeapReserve).c_str(),
             Hex(optional.sizeOfHeapCommit).c_str());
    out.blank();
    writeSections(image, out);
    out.blank();
    if (!writeImports(image, out, error))
        return false;
    out.blank();
    if (!writeExports(image, out, error))
        return false;
    out.blank();
    return writeDebugInformation(image, out, error);
}

// The Intel 386 label is fixed because MakeReport calls this only after IsCoffObject has accepted
// the i386 machine number.
bool WriteObjectSummary(std::span<const std::uint8_t> bytes, const std::string& name,
                        ReportWriter& out, std::string& error) {
    CoffObject object;
    if (!ReadCoffObject(bytes, object, error))
        return false;
    out.line("Summary of the object file %s", name.c_str());
    out.blank();
    out.line("Machine:     0x%04X (Intel 386)", object.machine);
    out.line("Time stamp:  %s", timeText(object.timeDateStamp).c_str());
    out.blank();
    out.line("Sections:");
    for (const ObjectSection& section : object.sections)
        out.line("  %-20s %8u bytes, %u relocations, %s", section.name.c_str(), section.size,
                 section.relocations, sectionFlags(section.characteristics).c_str());
    out.blank();
    out.line("Defined external symbols:");
    // External symbols with a positive section are defined and those with section 0 are undefined.
    // Negative sections and non-external symbols appear in neither list.
    for (const ObjectSymbol& symbol : object.symbols) {
        if (symbol.storageClass == pe::kStorageClassExternal && symbol.section > 0)
            out.line("  %s", symbol.name.c_str());
    }
    out.line("Undefined symbols:");
    for (const ObjectSymbol& symbol : object.symbols) {
        if (symbol.storageClass == pe::kStorageClassExternal && symbol.section == 0)
            out.line("  %s", symbol.name.c_str());
    }
    return true;
}

bool WriteLibrarySummary(std::span<const std::uint8_t> bytes, const std::string& name,
                         ReportWriter& out, std::string& error) {
    std::vector<ArchiveMember> members;
    if (!ReadArchive(bytes, members, error))
        return false;
    // The count excludes the symbol and long-name tables, which ReadArchive never returns.
    out.line("Summary of the library %s: %zu members", name.c_str(), members.size());
    out.blank();
    for (const ArchiveMember& member : members) {
        if (const std::optional<ShortImport> import = ReadShortImport(member.bytes)) {
            out.line("  %-24s imports %s from %s", member.name.c_str(), import->symbol.c_str(),
                     import->dll.c_str());
            continue;
        }
        CoffObject object;
        std::string memberError;
        // A member that cannot be read only marks its own line; memberError is dropped and the
        // library summary carries on.
        if (!IsCoffObject(member.bytes) || !ReadCoffObject(member.bytes, object, memberError)) {
            out.line("  %-24s %zu bytes, not an object file", member.name.c_str(),
                     member.bytes.size());
            continue;
        }
        std::string defined;
        // Defined names are joined with leading spaces, so _a and _b print "defines _a _b"; with
        // none the line says "defines nothing".
        for (const ObjectSymbol& symbol : object.symbols) {
            if (symbol.storageClass == pe::kStorageClassExternal && symbol.section > 0)
                defined += " " + symbol.name;
        }
        out.line("  %-24s %zu bytes, defines%s", member.name.c_str(), member.bytes.size(),
                 defined.empty() ? " nothing" : defined.c_str());
    }
    return true;
}

} // namespace toolchain::peinfo
