/*
 * Answers the debugger's questions about a loaded program in both directions: which module,
 * function, source line, symbol or import lies at an address, and which address a line or name
 * stands for. Modules sit in a table numbered from 1 with an empty slot 0, and each holds
 * functions and files of line blocks. The executable and each DLL carry ImageTables with their
 * COFF symbols, exports and CodeView types. When no debug function covers an address, a record
 * built from the image's sorted code symbols is made and kept. Code-symbol lists and line slices
 * are built on first request and cached, and name and type lookups start from the current module,
 * which findEntryPoint sets for a C entry.
 */
#include "debugger/dbginfo/debug_info.h"

#include "debugger/debugger_messages.h"
#include "formats/codeview/cv_reader.h"
#include "formats/pe/coff_symbols.h"
#include "formats/pe/pe_exports.h"
#include "formats/pe/pe_image.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <strings.h>

namespace scrib::dbg {

namespace pe = formats::pe;

ModuleEntry::ModuleEntry() = default;
ModuleEntry::~ModuleEntry() = default;
ImageTables::ImageTables() = default;
ImageTables::~ImageTables() = default;

// The load base, plus the virtual address of the symbol's 1-based section, plus its value; e.g.
// section 2 at 0x2000 with value 0x10 and base 0x400000 gives 0x402010. Section numbers of zero or
// below, or past the section table, give none.
std::optional<std::uint32_t> ImageTables::coffAddress(const pe::CoffSymbol& symbol) const {
    if (!image || symbol.sectionNumber <= 0 ||
        static_cast<std::size_t>(symbol.sectionNumber) > image->sections().size())
        return std::nullopt;
    return geometry.loadBase + image->sections()[symbol.sectionNumber - 1].virtualAddress +
           symbol.value;
}

// Built on the first call and cached, so later calls return the same list; it holds only addresses
// inside the code range.
const std::vector<std::pair<std::uint32_t, std::string>>& ImageTables::codeSymbols() const {
    if (codeSymbols_)
        return *codeSymbols_;
    codeSymbols_.emplace();
    auto& list = *codeSymbols_;
    const auto inCode = [&](std::uint32_t address) {
        return address >= geometry.codeStart && address < geometry.codeEnd;
    };
    for (const pe::CoffSymbol& symbol : coffSymbols) {
        if (symbol.name.empty() || symbol.name.front() == '.')
            continue; // section and file symbols
        if (const auto at = coffAddress(symbol); at && inCode(*at))
            list.emplace_back(*at, symbol.name);
    }
    // Exports are read only when the COFF symbols gave no code address at all.
    pe::ExportTable exports;
    std::string error;
    if (list.empty() && image && pe::ReadExports(*image, exports, error)) {
        for (const auto& name : exports.names) {
            // A name whose index is past the function table has no address and is skipped.
            if (name.index >= exports.functionRvas.size())
                continue;
            const std::uint32_t at = geometry.loadBase + exports.functionRvas[name.index];
            if (inCode(at))
                list.emplace_back(at, name.name);
        }
    }
    // Pairs sort by address and then by name, which coffFunctionAt's binary search needs.
    std::ranges::sort(list);
    return list;
}

const formats::cv::TypeTable* ImageTables::types() const {
    return codeView ? &codeView->types() : nullptr;
}

DebugInfo::DebugInfo() {
    modules_.emplace_back(); // module numbers start at 1
}

DebugInfo::~DebugInfo() = default;

const DllRecord* DebugInfo::dllFromAddress(std::uint32_t address) const {
    for (const auto& dll : dlls_) {
        if (address >= dll->geometry.loadBase && address < dll->end)
            return dll.get();
    }
    return nullptr;
}

// Only numbers 1 up to the table size minus one are valid; 0, negatives and larger numbers give
// null.
ModuleEntry* DebugInfo::module(int number) const {
    if (number <= 0 || number >= static_cast<int>(modules_.size()))
        return nullptr;
    return modules_[static_cast<std::size_t>(number)].get();
}

// Unknown numbers and modules that are not in a DLL fall back to the executable's tables.
const ImageTables* DebugInfo::imageOfModule(int number) const {
    const ModuleEntry* entry = module(number);
    if (!entry)
        return executable_.get();
    return entry->dll ? static_cast<const ImageTables*>(entry->dll) : executable_.get();
}

// A linear scan in module order; 0 means no module holds the address.
int DebugInfo::moduleFromAddress(std::uint32_t address) const {
    for (int number = 1; number <= moduleCount(); ++number) {
        if (modules_[static_cast<std::size_t>(number)]->contains(address))
            return number;
    }
    return 0;
}

FunctionRecord* DebugInfo::functionFromAddress(int number, std::uint32_t address) const {
    const ModuleEntry* entry = module(number);
    if (!entry)
        return nullptr;
    for (const auto& function : entry->functions) {
        if (function->contains(address))
            return function.get();
    }
    return nullptr;
}

// Debug functions come first; failing that, the COFF symbols of the DLL holding the address, or of
// the executable if the address is in its code range.
FunctionRecord* DebugInfo::functionAt(std::uint32_t address) {
    if (FunctionRecord* function = functionFromAddress(moduleFromAddress(address), address))
        return function;
    const ImageTables* tables = dllFromAddress(address);
    if (!tables && executable_ && address >= executable_->geometry.codeStart &&
        address < executable_->geometry.codeEnd)
        tables = executable_.get();
    return tables ? coffFunctionAt(*tables, address) : nullptr;
}

// A stand-in made from the code symbols of the image: the one that holds the
// address, up to the next symbol.
FunctionRecord* DebugInfo::coffFunctionAt(const ImageTables& tables, std::uint32_t address) {
    const auto& symbols = tables.codeSymbols();
    // upper_bound finds the first symbol strictly above the address, so the one before it is the
    // closest at or below; none before means the address precedes every symbol.
    auto after = std::ranges::upper_bound(symbols, address, {},
                                          [](const auto& symbol) { return symbol.first; });
    if (after == symbols.begin())
        return nullptr;
    const auto& [start, name] = *std::prev(after);
    // Names that share the start are skipped so that the end is the next distinct address; e.g.
    // two names at 0x1000 and one at 0x1040, for address 0x1010, give the range [0x1000, 0x1040),
    // named by the last of the pair in sorted order.
    while (after != symbols.end() && after->first == start)
        ++after;
    const std::uint32_t end = after == symbols.end() ? tables.geometry.codeEnd : after->first;
    // A record made earlier for the same start is reused, so repeated lookups return one pointer.
    for (const auto& made : coffFunctions_) {
        if (made->start == start)
            return made.get();
    }
    std::unique_ptr<FunctionRecord> function(new FunctionRecord);
    if (!function)
        return nullptr;
    function->name = name;
    function->start = function->debugStart = start;
    function->end = function->debugEnd = end;
    function->fromCoff = true;
    // Marked as built, so lineSlice returns its empty slice instead of searching line blocks.
    function->sliceBuilt = true; // no lines
    coffFunctions_.push_back(std::move(function));
    return coffFunctions_.back().get();
}

// Only a line pair whose address equals the argument counts; an empty SourcePlace means no match.
SourcePlace DebugInfo::lineStartingAt(std::uint32_t address) const {
    const int number = moduleFromAddress(address);
    const ModuleEntry* entry = module(number);
    if (!entry)
        return {};
    for (std::size_t f = 0; f < entry->files.size(); ++f) {
        for (const LineBlock& block : entry->files[f].blocks) {
            const auto at = std::ranges::find(block.addresses, address);
            if (at != block.addresses.end())
                return {number, static_cast<int>(f),
                        block.lines[static_cast<std::size_t>(at - block.addresses.begin())]};
        }
    }
    return {};
}

SourcePlace DebugInfo::lineFromAddress(std::uint32_t address) const {
    if (const SourcePlace exact = lineStartingAt(address))
        return exact;
    const int number = moduleFromAddress(address);
    const ModuleEntry* entry = module(number);
    if (!entry)
        return {};
    // The pair closest below the address in a block that covers it; the
    // function's end bounds the search, so code past a function's last line
    // does not take the next function's line.
    const FunctionRecord* function = functionFromAddress(number, address);
    SourcePlace best;
    std::uint32_t bestAddress = 0;
    for (std::size_t f = 0; f < entry->files.size(); ++f) {
        for (const LineBlock& block : entry->files[f].blocks) {
            // Blocks cover half-open ranges [start, end).
            if (address < block.start || address >= block.end)
                continue;
            for (std::size_t p = 0; p < block.addresses.size(); ++p) {
                const std::uint32_t at = block.addresses[p];
                // Pairs above the address are skipped, and so are pairs below the start of the
                // function that holds it.
                if (at > address || (function && at < function->start))
                    continue;
                if (!best || at > bestAddress) {
                    best = {number, static_cast<int>(f), block.lines[p]};
                    bestAddress = at;
                }
            }
        }
    }
    return best;
}

std::optional<LineAddress> DebugInfo::addressFromLine(int number, int file, LineNumber line) const {
    const ModuleEntry* entry = module(number);
    if (!entry || file < 0 || file >= static_cast<int>(entry->files.size()) || line == 0)
        return std::nullopt;
    std::optional<LineAddress> best;
    int bestDistance = 70000;
    for (const LineBlock& block : entry->files[static_cast<std::size_t>(file)].blocks) {
        for (std::size_t p = 0; p < block.lines.size(); ++p) {
            if (block.lines[p] == 0)
                continue;
            const int distance = std::abs(int{line} - int{block.lines[p]});
            // Equal distances take the following line (a breakpoint on a
            // declaration stops before the statement after it), then the
            // lower address.
            const bool better =
                distance < bestDistance ||
                (distance == bestDistance && best &&
                 (block.lines[p] > best->line ||
                  (block.lines[p] == best->line && block.addresses[p] < best->address)));
            if (better) {
                bestDistance = distance;
                best = LineAddress{block.lines[p], block.addresses[p]};
            }
        }
    }
    return best;
}

// An exact full-name match returns at once; otherwise the first file with the same base name, and
// then the first whose base name differs only in case (e.g. "foo.c" against "lib/FOO.C"). The
// place's line is 0.
std::optional<SourcePlace> DebugInfo::fileFromName(const std::string& name) const {
    namespace fs = std::filesystem;
    const std::string base = fs::path(name).filename().string();
    std::optional<SourcePlace> sameBase, sameBaseIgnoringCase;
    for (int number = 1; number <= moduleCount(); ++number) {
        const ModuleEntry& entry = *modules_[static_cast<std::size_t>(number)];
        for (std::size_t f = 0; f < entry.files.size(); ++f) {
            const std::string& recorded = entry.files[f].name;
            const SourcePlace place{number, static_cast<int>(f), 0};
            if (recorded == name)
                return place;
            const std::string recordedBase = fs::path(recorded).filename().string();
            if (!sameBase && recordedBase == base)
                sameBase = place;
            if (!sameBaseIgnoringCase && strcasecmp(recordedBase.c_str(), base.c_str()) == 0)
                sameBaseIgnoringCase = place;
        }
    }
    return sameBase ? sameBase : sameBaseIgnoringCase;
}

const LineSlice& DebugInfo::lineSlice(FunctionRecord& function) const {
    if (function.sliceBuilt)
        return function.slice;
    // Set before the search, so a function with no covering block also caches its empty slice.
    function.sliceBuilt = true;
    const ModuleEntry* entry = module(function.module);
    if (!entry)
        return function.slice;
    // The block that holds the function's start; one with a line at the very
    // start wins over a header's block that merely overlaps it.
    const LineBlock* chosen = nullptr;
    int chosenFile = -1;
    for (std::size_t f = 0; f < entry->files.size(); ++f) {
        for (const LineBlock& block : entry->files[f].blocks) {
            if (function.start < block.start || function.start >= block.end)
                continue;
            const bool startsHere =
                std::ranges::find(block.addresses, function.start) != block.addresses.end();
            if (!chosen || startsHere) {
                chosen = &block;
                chosenFile = static_cast<int>(f);
            }
            // The break leaves only this file's blocks; a later file's block with a line exactly
            // at the start still replaces the choice.
            if (startsHere)
                break;
        }
    }
    if (!chosen)
        return function.slice;
    const auto first = std::ranges::find_if(chosen->addresses,
                                            [&](std::uint32_t at) { return at >= function.start; });
    // The slice runs from the first pair at or past the start up to the first pair at or past the
    // end; e.g. addresses 0x100, 0x108 and 0x120 for a function [0x104, 0x120) keep only 0x108.
    const auto last = std::find_if(first, chosen->addresses.end(),
                                   [&](std::uint32_t at) { return at >= function.end; });
    if (first == last)
        return function.slice;
    const auto from = static_cast<std::size_t>(first - chosen->addresses.begin());
    const auto count = static_cast<std::size_t>(last - first);
    // The spans point into the block's vectors, so the slice stays valid only while those vectors
    // are unchanged.
    function.slice = {chosenFile, std::span(chosen->addresses).subspan(from, count),
                      std::span(chosen->lines).subspan(from, count)};
    return function.slice;
}

bool DebugInfo::definedInHeader(FunctionRecord& function) const {
    const LineSlice& slice = lineSlice(function);
    const ModuleEntry* entry = module(function.module);
    if (slice.empty() || !entry)
        return false;
    const std::string extension =
        std::filesystem::path(entry->files[static_cast<std::size_t>(slice.file)].name)
            .extension()
            .string();
    // An empty slice gives false before the extension is looked at; only ".h", ".H" and ".hpp"
    // count.
    return extension == ".h" || extension == ".H" || extension == ".hpp";
}

// The order is the current module's local data, then, for a module in a DLL, that DLL's globals
// alone (even a miss returns there), else the executable's globals followed by each DLL's globals
// in order.
const SymbolEntry* DebugInfo::findSymbol(std::string_view name) const {
    const ModuleEntry* current = module(currentModule_);
    if (current && current->localData) {
        if (const SymbolEntry* entry = current->localData->find(name))
            return entry;
    }
    if (current && current->dll)
        return current->dll->globals.find(name);
    if (executable_) {
        if (const SymbolEntry* entry = executable_->globals.find(name))
            return entry;
    }
    for (const auto& dll : dlls_) {
        if (const SymbolEntry* entry = dll->globals.find(name))
            return entry;
    }
    return nullptr;
}

const SymbolEntry* DebugInfo::findConstant(std::string_view name) const {
    const ModuleEntry* current = module(currentModule_);
    // Constants are looked up only in the current module.
    return current && current->constants ? current->constants->find(name) : nullptr;
}

// Searches each module's local data in module order; the first match wins.
const SymbolEntry* DebugInfo::findStaticAnywhere(std::string_view name) const {
    for (int number = 1; number <= moduleCount(); ++number) {
        const ModuleEntry& entry = *modules_[static_cast<std::size_t>(number)];
        if (entry.localData) {
            if (const SymbolEntry* found = entry.localData->find(name))
                return found;
        }
    }
    return nullptr;
}

FunctionRecord* DebugInfo::findFunctionByName(std::string_view name) const {
    for (int number = 1; number <= moduleCount(); ++number) {
        for (const auto& function : modules_[static_cast<std::size_t>(number)]->functions) {
            std::string_view plain = function->name;
            // One leading underscore and everything from the first '@' are dropped, so
            // "_WinMain@16" matches "WinMain".
            if (plain.starts_with('_'))
                plain.remove_prefix(1);
            plain = plain.substr(0, plain.find('@'));
            if (plain == name)
                return function.get();
        }
    }
    return nullptr;
}

const formats::cv::TypeTable* DebugInfo::currentTypes() const {
    const ImageTables* tables = imageOfModule(currentModule_);
    return tables ? tables->types() : nullptr;
}

const formats::cv::TypeTable* DebugInfo::typesOfModule(int module) const {
    const ImageTables* tables = imageOfModule(module);
    return tables ? tables->types() : nullptr;
}

const formats::cv::TypeTable* DebugInfo::typesAt(std::uint32_t address) const {
    // An address in a DLL's range takes that DLL's types; any other address takes the
    // executable's.
    if (const DllRecord* dll = dllFromAddress(address))
        return dll->types();
    return executable_ ? executable_->types() : nullptr;
}

std::optional<formats::cv::TypeRecord> DebugInfo::typeRecord(std::uint16_t index) const {
    const formats::cv::TypeTable* types = currentTypes();
    return types ? types->record(index) : std::nullopt;
}

std::optional<EntryPoint> DebugInfo::findEntryPoint(std::string& message) {
    static constexpr struct {
        const char* name;
        EntryLanguage language;
    } kEntries[] = {{"_WinMain@16", EntryLanguage::C},
                    {"_main", EntryLanguage::C},
                    {"_MAIN__", EntryLanguage::Fortran}};
    const SymbolEntry* symbol = nullptr;
    EntryPoint entry;
    // The candidates are tried in table order and the first one found sets the language.
    for (const auto& candidate : kEntries) {
        symbol = findSymbol(candidate.name);
        if (symbol) {
            entry.language = candidate.language;
            break;
        }
    }
    if (!symbol) {
        message = MessageText(Msg::NoEntryPointNoDebugInformation);
        return std::nullopt;
    }
    entry.mainAddress = symbol->address;
    entry.module = moduleFromAddress(entry.mainAddress);
    // When main's address lies in no module, the module of the image's entry point is used
    // instead.
    if (entry.module == 0 && executable_)
        entry.module = moduleFromAddress(executable_->geometry.entryPoint);
    if (entry.module == 0) {
        message = MessageText(Msg::NoEntryPoint);
        return std::nullopt;
    }
    if (entry.language == EntryLanguage::C)
        currentModule_ = moduleFromAddress(entry.mainAddress);
    return entry;
}

std::optional<std::uint32_t> DebugInfo::coffSymbolAddress(std::string_view name) const {
    if (!executable_)
        return std::nullopt;
    // The first executable COFF symbol with exactly this name; an unplaceable section gives none.
    for (const pe::CoffSymbol& symbol : executable_->coffSymbols) {
        if (symbol.name == name)
            return executable_->coffAddress(symbol);
    }
    return std::nullopt;
}

// The lowest-addressed external symbol in section 1 at or after the address, skipping names that
// begin ".text"; the name is cut to 127 characters.
std::string DebugInfo::externalCodeNameAtOrAfter(std::uint32_t address) const {
    if (!executable_)
        return {};
    const pe::CoffSymbol* best = nullptr;
    std::uint32_t bestAddress = 0;
    for (const pe::CoffSymbol& symbol : executable_->coffSymbols) {
        if (symbol.sectionNumber != 1 || symbol.storageClass != pe::kStorageClassExternal ||
            symbol.name.starts_with(".text"))
            continue;
        const auto at = executable_->coffAddress(symbol);
        if (at && *at >= address && (!best || *at < bestAddress)) {
            best = &symbol;
            bestAddress = *at;
        }
    }
    return best ? best->name.substr(0, 127) : std::string();
}

// Reads each slot's current value through the reader and records it as the target; a failed read
// leaves the old target. The result is always ok.
ReadResult DebugInfo::resolveImportThunks(const MemoryReader& read) {
    ReadResult result;
    result.ok = true;
    if (!executable_ || !executable_->image)
        return result;
    const pe::Image& image = *executable_->image;
    // The slots as the file's stubs name them: at the preferred base.
    const std::uint32_t preferredBase = image.optionalHeader().imageBase;
    const std::uint32_t loadBase = executable_->geometry.loadBase;
    std::map<std::uint32_t, ImportEntry*> bySlot;
    for (ImportEntry& entry : imports_) {
        std::uint32_t target = 0;
        if (read(entry.slot, &target, sizeof target))
            entry.target = target;
        // Slots are keyed at the preferred base because the stubs' operands hold those addresses;
        // e.g. slot 0x10002010 with load base 0x10000000 and preferred base 0x400000 becomes
        // 0x402010.
        bySlot[entry.slot - loadBase + preferredBase] = &entry;
    }
    // A stub is a code symbol whose bytes are `jmp [slot]` (FF 25 slot).
    for (const pe::CoffSymbol& symbol : executable_->coffSymbols) {
        const auto at = executable_->coffAddress(symbol);
        if (!at || *at < executable_->geometry.codeStart || *at >= executable_->geometry.codeEnd)
            continue;
        const auto bytes = image.rvaBytes(*at - loadBase, 6);
        if (!bytes || (*bytes)[0] != 0xFF || (*bytes)[1] != 0x25)
            continue;
        // The operand is read little-endian from bytes 2 to 5.
        const std::uint32_t slot = static_cast<std::uint32_t>((*bytes)[2]) |
                                   static_cast<std::uint32_t>((*bytes)[3]) << 8 |
                                   static_cast<std::uint32_t>((*bytes)[4]) << 16 |
                                   static_cast<std::uint32_t>((*bytes)[5]) << 24;
        const auto found = bySlot.find(slot);
        // The first stub found for a slot keeps it; later stubs for the same slot are ignored.
        if (found != bySlot.end() && found->second->thunk == 0)
            found->second->thunk = *at;
    }
    return result;
}

const ImportEntry* DebugInfo::importByThunk(std::uint32_t address) const {
    // Address 0 never matches, so entries whose thunk is still unset are not found.
    const auto found = std::ranges::find_if(
        imports_, [&](const ImportEntry& entry) { return entry.thunk == address && address; });
    return found == imports_.end() ? nullptr : &*found;
}

const ImportEntry* DebugInfo::importByTarget(std::uint32_t address) const {
    // As with thunks, a zero address matches nothing.
    const auto found = std::ranges::find_if(
        imports_, [&](const ImportEntry& entry) { return entry.target == address && address; });
    return found == imports_.end() ? nullptr : &*found;
}

std::string DebugInfo::callTargetName(std::uint32_t address) const {
    // Debug functions come first, then the import whose stub is at the address, then the import
    // whose resolved target is; no match gives an empty name.
    if (const FunctionRecord* function = functionFromAddress(moduleFromAddress(address), address))
        return function->name;
    if (const ImportEntry* entry = importByThunk(address))
        return entry->function;
    if (const ImportEntry* entry = importByTarget(address))
        return entry->function;
    return {};
}

} // namespace scrib::dbg
