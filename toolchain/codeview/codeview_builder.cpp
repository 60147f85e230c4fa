#include "toolchain/codeview/codeview_builder.h"

#include "formats/codeview/cv_format.h"
#include "toolchain/codeview/cv_type_table.h"
#include "toolchain/codeview/dwarf_constants.h"
#include "toolchain/codeview/dwarf_info.h"
#include "toolchain/codeview/linked_image.h"
#include "toolchain/codeview/module_converter.h"
#include "toolchain/codeview/symbol_stream.h"
#include "toolchain/codeview/type_converter.h"

namespace toolchain::cv {

namespace format = formats::cv;

namespace {

class Output {
public:
    void u16(std::uint16_t value) {
        bytes.push_back(static_cast<std::uint8_t>(value));
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void u32(std::uint32_t value) {
        u16(static_cast<std::uint16_t>(value));
        u16(static_cast<std::uint16_t>(value >> 16));
    }
    void append(const std::vector<std::uint8_t>& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        while (bytes.size() % 4)
            bytes.push_back(0);
    }
    std::vector<std::uint8_t> bytes;
};

struct DirectoryEntry {
    std::uint16_t type, module;
    std::uint32_t offset, size;
};

std::vector<std::uint8_t> moduleSubsection(const ConvertedModule& module) {
    Output out;
    out.u16(0); // overlay
    out.u16(0); // library index
    out.u16(1); // segments
    out.u16(format::kModuleStyleCodeView);
    out.u16(module.codeSegment);
    out.u16(0);
    out.u32(module.codeStart);
    out.u32(module.codeEnd - module.codeStart);
    const std::size_t length = std::min<std::size_t>(module.name.size(), 255);
    out.bytes.push_back(static_cast<std::uint8_t>(length));
    out.bytes.insert(out.bytes.end(), module.name.begin(),
                     module.name.begin() + static_cast<std::ptrdiff_t>(length));
    return out.bytes;
}

std::vector<std::uint8_t> globalSymbolSubsection(const std::vector<ConvertedModule>& modules) {
    SymbolStream symbols(false);
    for (const ConvertedModule& module : modules) {
        for (const RecordBytes& record : module.globalData)
            symbols.add(record);
    }
    Output out;
    out.u16(0); // no name hash
    out.u16(0); // no address hash
    out.u32(static_cast<std::uint32_t>(symbols.bytes().size()));
    out.u32(0);
    out.u32(0);
    out.append(symbols.bytes());
    return out.bytes;
}

} // namespace

bool BuildCodeView(const formats::pe::Image& image, const std::vector<ObjectDebugInfo>& objects,
                   const std::vector<std::string>& systemDirectories, CodeView& result,
                   std::string& error) {
    result = CodeView();
    LinkedImage linked;
    if (!linked.open(image, error))
        return false;
    const dwarf::Sections sections = linked.dwarfSections();
    if (sections.info.empty() || objects.empty())
        return true;
    std::vector<dwarf::Unit> units;
    if (!dwarf::ReadUnits(sections, 0, sections.info.size(), units, error))
        return false;

    TypeTable typeTable;
    TypeConverter types(units, typeTable);
    ModuleConverter converter(linked, units, types, SystemFiles(systemDirectories));
    std::vector<ConvertedModule> modules;
    for (const ObjectDebugInfo& object : objects) {
        for (const dwarf::Unit& unit : units) {
            if (unit.offset < object.begin || unit.offset >= object.end ||
                unit.root().tag != dwarf::DW_TAG_compile_unit)
                continue;
            ConvertedModule module;
            if (!converter.convert(unit, object.objectName, module, error))
                return false;
            result.procedures += module.procedures;
            for (const std::string& note : module.notes)
                result.notes.push_back(module.name + ": " + note);
            for (const std::string& variable : module.unexpressed)
                result.notes.push_back(module.name + ": " + variable +
                                       ": the debugger cannot address it (optimised code, or a "
                                       "main that realigns its stack for a double)");
            modules.push_back(std::move(module));
        }
    }
    if (modules.empty())
        return true;
    if (types.full())
        result.notes.push_back("more than 61440 types: the rest are left untyped");

    Output out;
    out.bytes.assign(std::begin(format::kSignature), std::end(format::kSignature));
    out.u32(0); // directory offset, patched below
    std::vector<DirectoryEntry> directory;
    auto add = [&](std::uint16_t type, std::uint16_t module,
                   const std::vector<std::uint8_t>& data) {
        directory.push_back({type, module, static_cast<std::uint32_t>(out.bytes.size()),
                             static_cast<std::uint32_t>(data.size())});
        out.append(data);
    };
    for (std::size_t i = 0; i < modules.size(); ++i)
        add(format::sstModule, static_cast<std::uint16_t>(i + 1), moduleSubsection(modules[i]));
    for (std::size_t i = 0; i < modules.size(); ++i) {
        add(format::sstAlignSym, static_cast<std::uint16_t>(i + 1), modules[i].symbols);
        add(format::sstSrcModule, static_cast<std::uint16_t>(i + 1), modules[i].sourceModule);
    }
    add(format::sstGlobalSym, format::kNoModule, globalSymbolSubsection(modules));
    add(format::sstGlobalTypes, format::kNoModule, typeTable.subsection());

    const auto directoryOffset = static_cast<std::uint32_t>(out.bytes.size());
    for (int i = 0; i < 4; ++i)
        out.bytes[4 + i] = static_cast<std::uint8_t>(directoryOffset >> (8 * i));
    out.u16(format::kDirectoryHeaderSize);
    out.u16(format::kDirectoryEntrySize);
    out.u32(static_cast<std::uint32_t>(directory.size()));
    out.u32(0); // no next directory
    out.u32(0); // flags
    for (const DirectoryEntry& entry : directory) {
        out.u16(entry.type);
        out.u16(entry.module);
        out.u32(entry.offset);
        out.u32(entry.size);
    }
    result.bytes = std::move(out.bytes);
    result.modules = modules.size();
    result.types = typeTable.size();
    return true;
}

} // namespace toolchain::cv
