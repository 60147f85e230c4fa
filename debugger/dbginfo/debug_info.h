// The debug tables of one debuggee: the executable's and every loaded DLL's
// COFF symbols, CodeView modules, functions, line numbers, symbols and types,
// and the executable's imports, with the lookups the engine, the stack walker,
// the evaluator and the windows make (address to module, function and line;
// line to address; name to symbol; type index to record).
//
// Built on the debug thread as images load (readExecutable at the create-process
// event, readDll at each load-DLL event) and read while the debuggee is
// stopped; nothing here locks. An image is read once into memory and parsed in
// place: type records and COFF names stay in its bytes for the whole run.
// Damaged images never crash a reader: they give an error text and no tables.
// Name lookups go through hash tables; address lookups are linear scans over
// modules, functions and line pairs, as small programs need nothing more.
#pragma once

#include "debugger/dbginfo/debug_records.h"
#include "debugger/dbginfo/symbol_table.h"
#include "formats/codeview/cv_types.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace formats::pe {
class Image;
struct CoffSymbol;
} // namespace formats::pe
namespace formats::cv {
class CodeViewInfo;
}

namespace scrib::dbg {

// Where an image lies in the debuggee.
struct ImageGeometry {
    std::uint32_t loadBase = 0;
    std::uint32_t baseOfCode = 0; // RVA
    std::uint32_t codeStart = 0, codeEnd = 0;
    std::uint32_t dataStart = 0, dataEnd = 0;
    std::uint32_t entryPoint = 0; // address
    std::uint32_t sizeOfImage = 0;
};

// One image of the debuggee, with the tables read from it.
struct ImageTables {
    ImageTables();
    ~ImageTables();

    std::string fileName;
    ImageGeometry geometry;
    std::unique_ptr<formats::pe::Image> image;
    std::unique_ptr<formats::cv::CodeViewInfo> codeView; // null without CodeView
    std::vector<formats::pe::CoffSymbol> coffSymbols;    // table order
    SymbolTable globals;
    int firstModule = 0; // module numbers [firstModule, firstModule + moduleCount)
    int moduleCount = 0;

private:
    mutable std::optional<std::vector<std::pair<std::uint32_t, std::string>>> codeSymbols_;

public:
    bool hasCodeView() const { return codeView != nullptr; }
    // The image's code symbols by address: from its COFF table, or, for an
    // image without one (the system DLLs), its exports. Built on first use.
    const std::vector<std::pair<std::uint32_t, std::string>>& codeSymbols() const;
    // The debuggee address of a COFF symbol's value (GNU ld keeps section offsets).
    std::optional<std::uint32_t> coffAddress(const formats::pe::CoffSymbol& symbol) const;
    const formats::cv::TypeTable* types() const;
};

struct DllRecord : ImageTables {
    std::uint32_t end = 0;    // load base + size of image
    std::string recordedName; // from the DLL's miscellaneous debug entry, if any
    std::uint32_t profileHits = 0;
};

// Programming languages of the entry point.
enum class EntryLanguage { C = 0, Fortran = 3, Eiffel = 6 };

struct EntryPoint {
    int module = 0;
    std::uint32_t mainAddress = 0;
    EntryLanguage language = EntryLanguage::C;
};

// A place in the source: module, file index in the module, line (0: none).
struct SourcePlace {
    int module = 0;
    int file = -1;
    LineNumber line = 0;
    explicit operator bool() const { return line != 0; }
};

struct LineAddress {
    LineNumber line = 0;
    std::uint32_t address = 0;
};

// What reading an image found wrong; `message` is the user's text, empty when
// all went well. `warnings` are texts to report that did not stop the reading.
struct ReadResult {
    bool ok = false;
    std::string message;
    std::vector<std::string> warnings;
};

// Reads debuggee memory: the whole length or false.
using MemoryReader = std::function<bool(std::uint32_t address, void* buffer, std::size_t size)>;

class DebugInfo {
public:
    DebugInfo();
    ~DebugInfo();
    DebugInfo(const DebugInfo&) = delete;
    DebugInfo& operator=(const DebugInfo&) = delete;

    // Reads the executable through the descriptor a create-process event handed
    // over (it is read, not kept). Without a COFF symbol table the program has no
    // debug information (the message says so; `attaching` words it for an attach).
    ReadResult readExecutable(int fd, std::uint32_t loadBase, const std::string& fileName,
                              bool attaching = false);
    // Reads a DLL at its load event; the number of modules it added (0 without
    // CodeView, or when it cannot be read).
    int readDll(int fd, std::uint32_t loadBase, const std::string& fileName);
    // Fills each import's target from the import address table and finds the
    // program's stubs for them: run once the loader has bound the imports.
    ReadResult resolveImportThunks(const MemoryReader& read);
    // The entry module and main's address: "_WinMain@16", "_main", "_MAIN__".
    std::optional<EntryPoint> findEntryPoint(std::string& message);

    const ImageTables* executable() const { return executable_.get(); }
    const std::vector<std::unique_ptr<DllRecord>>& dlls() const { return dlls_; }
    const DllRecord* dllFromAddress(std::uint32_t address) const;

    // Modules are numbered from 1; 0 is "no module".
    int moduleCount() const { return static_cast<int>(modules_.size()) - 1; }
    ModuleEntry* module(int number) const;
    int currentModule() const { return currentModule_; }
    void setCurrentModule(int number) { currentModule_ = number; }

    int moduleFromAddress(std::uint32_t address) const;
    FunctionRecord* functionFromAddress(int module, std::uint32_t address) const;
    // The function holding an address in any module, else a stand-in made from
    // the COFF symbols of its image (no lines), else null.
    FunctionRecord* functionAt(std::uint32_t address);
    // The line that holds an address: the pair at that exact address, else the
    // last pair before it in a block that covers it. A line 0 place when none.
    SourcePlace lineFromAddress(std::uint32_t address) const;
    // The line of a pair at exactly this address; 0 when no line begins there.
    SourcePlace lineStartingAt(std::uint32_t address) const;
    // The nearest line with code to `line` in one file of a module (of two as
    // near, the following one); the line found and its first address.
    std::optional<LineAddress> addressFromLine(int module, int file, LineNumber line) const;
    // The module and file of a source file: the full path if it matches a
    // recorded one, else the base name (letter case ignored only when no exact
    // base name matches).
    std::optional<SourcePlace> fileFromName(const std::string& name) const;
    // The line numbers of a function: the pairs of the block that holds its
    // start, from its start to its end. Empty when it has none.
    const LineSlice& lineSlice(FunctionRecord& function) const;

    // A function whose lines are in a header: the C library's inline wrappers
    // (printf), which a step into a call steps over as it does library code.
    bool definedInHeader(FunctionRecord& function) const;

    // Data and procedure symbols: the current module's statics first; from a
    // DLL's module only that DLL's globals; otherwise the executable's, then each
    // DLL's.
    const SymbolEntry* findSymbol(std::string_view name) const;
    // A string constant of the current module.
    const SymbolEntry* findConstant(std::string_view name) const;
    // A static of any module, in module order (the evaluator's last resort).
    const SymbolEntry* findStaticAnywhere(std::string_view name) const;
    // A function by its C name: "main" finds "_main", "f" finds "_f@8".
    FunctionRecord* findFunctionByName(std::string_view name) const;

    // The type table of the image of the current module.
    const formats::cv::TypeTable* currentTypes() const;
    // The type table of the image of a module, or of the image holding an
    // address (a DLL's values have the DLL's types); null without one.
    const formats::cv::TypeTable* typesOfModule(int module) const;
    const formats::cv::TypeTable* typesAt(std::uint32_t address) const;
    std::optional<formats::cv::TypeRecord> typeRecord(std::uint16_t index) const;

    // COFF lookups in the executable.
    std::optional<std::uint32_t> coffSymbolAddress(std::string_view name) const;
    // The external code symbol at or after an address (at most 127 characters).
    std::string externalCodeNameAtOrAfter(std::uint32_t address) const;

    const std::vector<ImportEntry>& imports() const { return imports_; }
    const ImportEntry* importByThunk(std::uint32_t address) const;
    const ImportEntry* importByTarget(std::uint32_t address) const;
    // A call target's name: its function's, else an import stub's function.
    std::string callTargetName(std::uint32_t address) const;

private:
    struct Reader;

    // Reads an image: the executable when `dll` is null, else that DLL (`tables`).
    ReadResult readImage(ImageTables& tables, DllRecord* dll, int fd, std::uint32_t loadBase,
                         const std::string& fileName, bool attaching);
    FunctionRecord* coffFunctionAt(const ImageTables& tables, std::uint32_t address);
    const ImageTables* imageOfModule(int module) const;

    std::unique_ptr<ImageTables> executable_;
    std::vector<std::unique_ptr<DllRecord>> dlls_;      // newest first
    std::vector<std::unique_ptr<ModuleEntry>> modules_; // [0] is unused
    std::vector<ImportEntry> imports_;
    std::vector<std::unique_ptr<FunctionRecord>> coffFunctions_; // stand-ins made so far
    int currentModule_ = 0;
};

} // namespace scrib::dbg
