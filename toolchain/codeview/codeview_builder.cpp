/*
 * Converts the DWARF debug information of a linked PE image into one CodeView block. BuildCodeView
 * opens the image, reads every DWARF unit, and passes each compile unit lying inside an object's
 * offset range to a ModuleConverter; all modules share one TypeConverter, so their types go into a
 * single global type table. Procedure counts and per-module notes are gathered into the result as
 * modules are converted. The writer then gets module headers for all modules, each module's
 * symbols and source lines, and finally the merged global symbols and global types. A false return
 * carries a message in error; a true return with no modules means there was nothing to convert.
 */
#include "toolchain/codeview/codeview_builder.h"

#include "formats/codeview/cv_format.h"
#include "formats/codeview/cv_symbol_stream.h"
#include "formats/codeview/cv_type_table_builder.h"
#include "formats/codeview/cv_writer.h"
#include "toolchain/codeview/dwarf_constants.h"
#include "toolchain/codeview/dwarf_info.h"
#include "toolchain/codeview/linked_image.h"
#include "toolchain/codeview/module_converter.h"
#include "toolchain/codeview/type_converter.h"

namespace toolchain::cv {

namespace format = formats::cv;

namespace {

// Concatenates every module's global data records, in module order, into one global symbol
// subsection.
std::vector<std::uint8_t> globalSymbolSubsection(const std::vector<ConvertedModule>& modules) {
    format::SymbolStream symbols(false);
    for (const ConvertedModule& module : modules) {
        for (const format::RecordBytes& record : module.globalData)
            symbols.add(record);
    }
    return format::SymbolSubsection(symbols.bytes());
}

} // namespace

bool BuildCodeView(const formats::pe::Image& image, const std::vector<ObjectDebugInfo>& objects,
                   const std::vector<std::string>& systemDirectories, CodeView& result,
                   std::string& error) {
    // Reset first, so nothing from an earlier use of result survives a failure or an early return.
    result = CodeView();
    LinkedImage linked;
    if (!linked.open(image, error))
        return false;
    const dwarf::Sections sections = linked.dwarfSections();
    // No DWARF info or no objects is not an error: success with an empty result.
    if (sections.info.empty() || objects.empty())
        return true;
    std::vector<dwarf::Unit> units;
    // All units in the whole info section are read up front, so the type converter can resolve
    // references between them.
    if (!dwarf::ReadUnits(sections, 0, sections.info.size(), units, error))
        return false;

    format::TypeTableBuilder typeTable;
    // One converter and one table are shared by every module, so all types end up in the single
    // global table.
    TypeConverter types(units, typeTable);
    ModuleConverter converter(linked, units, types, SystemFiles(systemDirectories));
    std::vector<ConvertedModule> modules;
    for (const ObjectDebugInfo& object : objects) {
        for (const dwarf::Unit& unit : units) {
            // An object claims the compile units whose offsets lie in [begin, end); units of other
            // kinds are skipped.
            if (unit.offset < object.begin || unit.offset >= object.end ||
                unit.root().tag != dwarf::DW_TAG_compile_unit)
                continue;
            ConvertedModule module;
            // Any failed module fails the whole build.
            if (!converter.convert(unit, object.objectName, module, error))
                return false;
            result.procedures += module.procedures;
            for (const std::string& note : module.notes)
                result.notes.push_back(module.name + ": " + note);
            for (const std::string& variable : module.unexpressed)
                result.notes.push_back(module.name + ": " + variable +
                                       ": the debugger cannot address it (optimised code)");
            modules.push_back(std::move(module));
        }
    }
    if (modules.empty())
        return true;
    if (types.full())
        result.notes.push_back("more than 61440 types: the rest are left untyped");

    format::CodeViewWriter out;
    for (std::size_t i = 0; i < modules.size(); ++i) {
        const ConvertedModule& module = modules[i];
        // Modules are numbered from 1 in conversion order; the same number ties each module's
        // symbols and source subsections below to this header.
        out.add(format::sstModule, static_cast<std::uint16_t>(i + 1),
                format::ModuleSubsection(module.codeSegment, module.codeStart,
                                         module.codeEnd - module.codeStart, module.name));
    }
    for (std::size_t i = 0; i < modules.size(); ++i) {
        out.add(format::sstAlignSym, static_cast<std::uint16_t>(i + 1), modules[i].symbols);
        out.add(format::sstSrcModule, static_cast<std::uint16_t>(i + 1), modules[i].sourceModule);
    }
    // The global symbols and global types belong to no single module.
    out.add(format::sstGlobalSym, format::kNoModule, globalSymbolSubsection(modules));
    out.add(format::sstGlobalTypes, format::kNoModule, typeTable.subsection());
    result.bytes = out.finish();
    result.modules = modules.size();
    result.types = typeTable.size();
    return true;
}

} // namespace toolchain::cv
