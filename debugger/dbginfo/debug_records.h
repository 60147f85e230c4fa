// The records of a debuggee's debug tables: modules (compilation units) with
// their source files and line blocks, functions with their parameters and
// locals, imports and DLLs. DebugInfo owns them for one debugging run; they are
// built while images load and only read afterwards, so pointers to them stay
// valid for the whole run.
#pragma once

#include "base/memory.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace scrib::dbg {

class SymbolTable;
struct DllRecord;

// A line number of 0 means "no line" everywhere in the debugger.
using LineNumber = std::uint16_t;

// Symbol kinds, as the CodeView record that produced the symbol.
inline constexpr std::uint16_t kSymbolLocalData = 0x201;
inline constexpr std::uint16_t kSymbolGlobalData = 0x202;
inline constexpr std::uint16_t kSymbolPublic = 0x203;
inline constexpr std::uint16_t kSymbolLocalProcedure = 0x204;
inline constexpr std::uint16_t kSymbolGlobalProcedure = 0x205;
inline constexpr std::uint16_t kSymbolConstant = 3;

// One block of line numbers of a source file: parallel arrays of code
// addresses (debuggee addresses) and line numbers, in the order of the file.
struct LineBlock {
    std::uint32_t start = 0, end = 0;
    std::vector<std::uint32_t> addresses;
    std::vector<LineNumber> lines;
};

struct SourceFileEntry {
    std::string name; // the full path the compiler recorded
    std::vector<LineBlock> blocks;
};

// Where a parameter or local lives.
enum class LocalPlace : std::uint8_t {
    Frame,    // offset from EBP
    Register, // `offset` is the CodeView register number
    Stack,    // offset from ESP inside the function's body (a frame realigned for doubles)
};

struct LocalEntry {
    std::string name;
    std::int32_t offset = 0;
    std::uint16_t type = 0;
    LocalPlace place = LocalPlace::Frame;
};

// The line numbers of one function: a view into its source file's block.
struct LineSlice {
    int file = -1; // index in the module's files
    std::span<const std::uint32_t> addresses;
    std::span<const LineNumber> lines;
    bool empty() const { return addresses.empty(); }
};

struct FunctionRecord : GuardedRecord {
    std::string name; // as recorded: "_main", "_f@8"
    std::uint32_t start = 0;
    std::uint32_t debugStart = 0; // the first instruction after the prologue
    std::uint32_t debugEnd = 0;   // the start of the epilogue
    std::uint32_t end = 0;
    std::uint16_t kind = 0; // kSymbolLocalProcedure or kSymbolGlobalProcedure
    std::uint16_t type = 0; // the procedure's type index
    int module = 0;
    std::vector<LocalEntry> locals; // parameters and locals, in record order
    LineNumber currentLine = 0;     // where execution last stopped in it
    // Built on first use by DebugInfo::lineSlice.
    bool sliceBuilt = false;
    LineSlice slice;
    // Stand-in records made from COFF symbols have no line information.
    bool fromCoff = false;

    bool contains(std::uint32_t address) const { return address >= start && address < end; }
};

struct ModuleEntry : GuardedRecord {
    int number = 0;
    std::string name; // the object file's name
    std::uint32_t codeStart = 0, codeEnd = 0;
    std::vector<std::unique_ptr<FunctionRecord>> functions; // in the order read
    std::unique_ptr<SymbolTable> localData; // statics of the module, on first use
    std::unique_ptr<SymbolTable> constants; // string constants, on first use
    DllRecord* dll = nullptr;               // the DLL it belongs to, or null
    int currentFile = -1;                   // set by the engine at a stop
    std::vector<SourceFileEntry> files;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> segments; // [start, end)

    ModuleEntry();
    ~ModuleEntry();
    bool contains(std::uint32_t address) const {
        return address >= codeStart && address < codeEnd;
    }
};

struct ImportEntry {
    std::string function;
    std::string dll;
    std::uint32_t slot = 0;   // the import address table entry the loader fills
    std::uint32_t target = 0; // the function inside its DLL, after ResolveImportThunks
    std::uint32_t thunk = 0;  // the program's `jmp [slot]` stub, 0 when it has none
};

} // namespace scrib::dbg
