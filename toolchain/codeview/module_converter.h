// One compilation unit (one object file) turned into a CodeView module: its
// symbol block (procedures with their parameters and locals, static data,
// string constants), its global data, and its line numbers.
#pragma once

#include "formats/codeview/cv_record_writer.h"
#include "formats/codeview/cv_symbol_stream.h"
#include "toolchain/codeview/dwarf_info.h"
#include "toolchain/codeview/dwarf_line.h"
#include "toolchain/codeview/linked_image.h"
#include "toolchain/codeview/type_converter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace toolchain::cv {

struct ConvertedModule {
    std::string name;
    std::uint16_t codeSegment = 1;
    std::uint32_t codeStart = 0, codeEnd = 0;         // from BaseOfCode; end one past
    std::vector<std::uint8_t> symbols;                // sstAlignSym
    std::vector<std::uint8_t> sourceModule;           // sstSrcModule
    std::vector<formats::cv::RecordBytes> globalData; // S_GDATA32 records for sstGlobalSym
    std::size_t procedures = 0;
    // Variables whose place the debugger cannot express (optimised code).
    std::vector<std::string> unexpressed;
    // Anything else left out, said in a sentence.
    std::vector<std::string> notes;
};

// Tells the compiler's own headers from the program's.
class SystemFiles {
public:
    explicit SystemFiles(const std::vector<std::string>& directories);
    bool contains(const std::string& path) const;

private:
    std::vector<std::string> directories_; // canonical, each ending in '/'
};

class ModuleConverter {
public:
    ModuleConverter(const LinkedImage& image, const std::vector<dwarf::Unit>& units,
                    TypeConverter& types, SystemFiles systemFiles)
        : image_(image), units_(units), types_(types), systemFiles_(std::move(systemFiles)) {}

    bool convert(const dwarf::Unit& unit, const std::string& objectName, ConvertedModule& out,
                 std::string& error);

private:
    struct Procedure;
    void collectProcedures(const dwarf::Unit& unit, std::vector<Procedure>& procedures);
    void emitProcedure(const dwarf::Unit& unit, const Procedure& procedure,
                       const dwarf::LineTable& lines);
    void emitScope(const dwarf::Unit& unit, const dwarf::Die& scope,
                   std::optional<std::int64_t> frameDelta, const std::string& function);
    void emitVariable(const dwarf::Unit& unit, const dwarf::Die& variable,
                      std::optional<std::int64_t> frameDelta, const std::string& function);
    void emitData(const dwarf::Unit& unit, const dwarf::Die& variable);
    void emitConstants(const dwarf::Unit& unit, const dwarf::LineTable& lines);
    // The entry that carries an entry's name and type: its abstract origin or
    // specification when it has one.
    const dwarf::Die& described(const dwarf::Die& entry) const;

    const LinkedImage& image_;
    const std::vector<dwarf::Unit>& units_;
    TypeConverter& types_;
    SystemFiles systemFiles_;
    formats::cv::SymbolStream* stream_ = nullptr;
    ConvertedModule* out_ = nullptr;
};

} // namespace toolchain::cv
