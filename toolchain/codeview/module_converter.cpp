/*
 * Converts one DWARF compilation unit into a CodeView module. convert resets the output and writes
 * a compile record, then reads the unit's line table. It then emits each top-level procedure (with
 * blocks, parameters and locals), top-level variables, and enumerator and macro constants into one
 * symbol stream, while global data is collected apart. stream_ and out_ point at convert's local
 * stream and its output only during the call, so the emit helpers work only inside convert. The
 * module's code range comes from its procedures, widened by the line rows kept for them.
 */
#include "toolchain/codeview/module_converter.h"

#include "formats/codeview/cv_format.h"
#include "formats/codeview/cv_symbols.h"
#include "toolchain/codeview/dwarf_constants.h"
#include "toolchain/codeview/dwarf_line.h"
#include "toolchain/codeview/dwarf_location.h"
#include "toolchain/codeview/dwarf_macro.h"
#include "toolchain/codeview/line_blocks.h"
#include "toolchain/codeview/machine_code.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace toolchain::cv {

namespace format = formats::cv;
using namespace toolchain::dwarf;

struct ModuleConverter::Procedure {
    const Die* die = nullptr;
    CodeRange range;
};

namespace {

// After "push ebp; mov ebp, esp" the frame base DW_OP_call_frame_cfa is EBP + 8.
constexpr std::int64_t kCfaAboveEbp = 8;

// Follows a reference-form attribute to its entry, searching all units; a missing attribute or a
// non-reference form gives null.
const Die* referenced(const std::vector<Unit>& units, const Die& entry, std::uint16_t attribute) {
    const AttributeValue* value = entry.find(attribute);
    return value && IsReference(*value) ? FindEntry(units, value->value) : nullptr;
}

} // namespace

// Each directory is stored canonical with a trailing '/', so contains can test by prefix and
// "/inc" never matches a path under "/include".
SystemFiles::SystemFiles(const std::vector<std::string>& directories) {
    namespace fs = std::filesystem;
    auto add = [&](const fs::path& directory) {
        std::error_code ec;
        std::string canonical = fs::weakly_canonical(directory, ec).string();
        // A directory that cannot be canonicalised is dropped; a directory already present is not
        // added again.
        if (ec || canonical.empty())
            return;
        if (canonical.back() != '/')
            canonical += '/';
        if (std::find(directories_.begin(), directories_.end(), canonical) == directories_.end())
            directories_.push_back(canonical);
    };
    for (const std::string& directory : directories) {
        add(directory);
        // A directory of links to the headers (Debian's MinGW-w64 layout): the
        // compiler names the headers by where the links lead.
        std::error_code ec;
        // Because the error_code overload is used, a directory that cannot be listed yields no
        // entries instead of throwing.
        for (const fs::directory_entry& entry : fs::directory_iterator(directory, ec)) {
            // For each symlink, the directory holding its target is added as well.
            if (entry.is_symlink(ec))
                add(fs::weakly_canonical(entry.path(), ec).parent_path());
        }
    }
}

bool SystemFiles::contains(const std::string& path) const {
    std::error_code ec;
    // If canonicalisation fails, canonical is empty and matches no stored directory, so the path
    // does not count as a system file.
    const std::string canonical = std::filesystem::weakly_canonical(path, ec).string();
    for (const std::string& directory : directories_) {
        if (canonical.starts_with(directory))
            return true;
    }
    return false;
}

const Die& ModuleConverter::described(const Die& entry) const {
    const Die* current = &entry;
    // At most eight hops, so a cycle of origin or specification references still ends. Each hop
    // prefers the abstract origin over the specification.
    for (int depth = 0; depth < 8; ++depth) {
        const Die* next = referenced(units_, *current, DW_AT_abstract_origin);
        if (!next)
            next = referenced(units_, *current, DW_AT_specification);
        if (!next)
            break;
        current = next;
    }
    return *current;
}

bool ModuleConverter::convert(const Unit& unit, const std::string& objectName, ConvertedModule& out,
                              std::string& error) {
    // out is reset, so nothing from an earlier module carries over.
    out = ConvertedModule();
    out.name = objectName;
    out_ = &out;
    format::SymbolStream stream(true);
    stream_ = &stream;

    const Die& root = unit.root();
    // The compile record is written only when the unit names its producer.
    if (const AttributeValue* producer = root.find(DW_AT_producer)) {
        stream.add(format::RecordWriter(format::S_COMPILE)
                       .u8(format::kMachine80386)
                       .u8(0) // language C
                       .u8(0)
                       .u8(0)
                       .name(producer->string)
                       .finishSymbol());
    }

    LineTable lines;
    // A unit without a statement list gets an empty line table; a table that fails to read fails
    // the whole conversion.
    if (const AttributeValue* statements = root.find(DW_AT_stmt_list)) {
        const AttributeValue* compDir = root.find(DW_AT_comp_dir);
        if (!ReadLineTable(image_.dwarfSections(), statements->value,
                           compDir ? compDir->string : std::string_view(), lines, error))
            return false;
    }

    std::vector<Procedure> procedures;
    collectProcedures(unit, procedures);
    const std::uint64_t codeBase = image_.codeBase();
    // begin starts at the largest value and end at zero, so the first procedure sets both. With no
    // procedures they stay crossed.
    std::uint64_t begin = ~std::uint64_t{0}, end = 0;
    for (const Procedure& procedure : procedures) {
        // Procedures are emitted in address order, because collectProcedures sorted them.
        emitProcedure(unit, procedure, lines);
        begin = std::min(begin, procedure.range.begin);
        end = std::max(end, procedure.range.end);
    }
    out.procedures = procedures.size();

    // Only the root's direct children are taken here; variables inside functions are handled by
    // emitScope.
    for (std::uint32_t child : root.children) {
        const Die& entry = unit.entries[child];
        if (entry.tag == DW_TAG_variable)
            emitData(unit, entry);
    }
    emitConstants(unit, lines);
    out.symbols = stream.bytes();

    // Lines of this module's procedures only: a line table may also describe
    // code the linker dropped.
    std::vector<FileLines> files;
    // Line rows are kept only within the procedures' span; with no procedures the span given is 0
    // to 0. Each file kept then widens begin and end, so the module's range covers its lines.
    for (const FileLines& file :
         BuildFileLines(lines, codeBase, procedures.empty() ? 0 : begin, end)) {
        files.push_back(file);
        begin = std::min<std::uint64_t>(begin, codeBase + file.start);
        end = std::max<std::uint64_t>(end, codeBase + file.end);
    }
    // begin >= end means there is no code. Both become codeBase, so codeStart and codeEnd are 0
    // and codeSegment keeps its default of 1.
    if (begin >= end) { // a module of data only
        begin = end = codeBase;
    } else if (const std::optional<SectionOffset> where = image_.sectionOffset(begin)) {
        out.codeSegment = where->section;
    }
    // Offsets count from BaseOfCode, not from the section: codeBase 0x401000 and begin 0x401230
    // give codeStart 0x230.
    out.codeStart = static_cast<std::uint32_t>(begin - codeBase);
    out.codeEnd = static_cast<std::uint32_t>(end - codeBase);
    out.sourceModule = SourceModuleSubsection(files, out.codeSegment, out.codeStart, out.codeEnd);
    // The stream is local to this call, so the pointers are cleared before it goes out of scope.
    stream_ = nullptr;
    out_ = nullptr;
    return true;
}

// Only top-level subprogram definitions are taken, declarations skipped. Entries with no range, or
// an empty range, are dropped.
void ModuleConverter::collectProcedures(const Unit& unit, std::vector<Procedure>& procedures) {
    for (std::uint32_t child : unit.root().children) {
        const Die& die = unit.entries[child];
        if (die.tag != DW_TAG_subprogram || die.has(DW_AT_declaration))
            continue;
        std::optional<CodeRange> range = LowHighRange(die);
        if (!range) {
            // A function split into hot and cold parts: the part it is entered by.
            std::vector<CodeRange> ranges;
            const AttributeValue* given = die.find(DW_AT_ranges);
            if (given && ReadRanges(image_.dwarfSections(), unit, *given, ranges) &&
                !ranges.empty()) {
                range = ranges.front();
                // With DW_AT_entry_pc, the last range that holds it wins; otherwise the first
                // listed range is used. Example: ranges [0x500,0x520) and [0x900,0x940) with
                // entry_pc 0x510 keep the first.
                if (const AttributeValue* entry = die.find(DW_AT_entry_pc)) {
                    for (const CodeRange& candidate : ranges) {
                        if (entry->value >= candidate.begin && entry->value < candidate.end)
                            range = candidate;
                    }
                }
            }
        }
        if (range && range->end > range->begin)
            procedures.push_back({&die, *range});
    }
    // Sorted by start address, so the procedures are emitted and the module range is built in code
    // order.
    std::sort(procedures.begin(), procedures.end(),
              [](const Procedure& a, const Procedure& b) { return a.range.begin < b.range.begin; });
}

void ModuleConverter::emitProcedure(const Unit& unit, const Procedure& procedure,
                                    const LineTable& lines) {
    const Die& die = *procedure.die;
    const Die& description = described(die);
    const std::uint64_t start = procedure.range.begin;
    const auto length = static_cast<std::uint32_t>(procedure.range.end - start);
    const FrameShape frame = AnalyseFrame(image_.bytesAt(start, length));

    // The debugger stops at the first line after the frame is set up.
    std::uint32_t debugStart = frame.prologueEnd;
    std::uint64_t firstLine = procedure.range.end;
    // The earliest statement row inside the body, at or past prologueEnd and after the first byte,
    // becomes debugStart. Example: start 0x401000, prologueEnd 3, rows at 0x401000, 0x401003 and
    // 0x401008 give debugStart 3. With no such row, debugStart stays at prologueEnd.
    for (const LineRow& row : lines.rows) {
        if (row.isStatement && !row.endSequence && row.address > start &&
            row.address >= start + frame.prologueEnd && row.address < procedure.range.end)
            firstLine = std::min(firstLine, row.address);
    }
    if (firstLine < procedure.range.end)
        debugStart = static_cast<std::uint32_t>(firstLine - start);
    // Without a recognised epilogue, debugEnd is the function's last byte.
    const std::uint32_t debugEnd = frame.epilogueStart.value_or(length - 1);

    const std::string name = image_.procedureName(start, description.name());
    // A '@' in the linker's name marks stdcall decoration, which chooses the calling convention
    // given to the procedure type.
    const bool stdcall = name.find('@') != std::string::npos;
    const std::uint16_t type =
        types_.procedureType(description, stdcall ? format::kCallNearStdcall : format::kCallNearC);
    // DW_AT_external on either the definition or the entry it describes makes the procedure
    // global.
    const bool external = description.has(DW_AT_external) || die.has(DW_AT_external);
    const std::optional<SectionOffset> where = image_.sectionOffset(start);

    // The scope opened here stays open while emitScope writes parameters, locals and blocks inside
    // it. A start address in no section falls back to segment 1.
    stream_->openScope(
        format::EncodeProcedure({.length = length,
                                 .debugStart = debugStart,
                                 .debugEnd = debugEnd,
                                 .offset = static_cast<std::uint32_t>(start - image_.codeBase()),
                                 .segment = where ? where->section : std::uint16_t{1},
                                 .type = type,
                                 .name = name},
                                external ? format::S_GPROC32 : format::S_LPROC32));

    std::optional<std::int64_t> frameDelta;
    // The frame base comes from the definition if it has one, otherwise from the entry it
    // describes.
    const Die* frameBaseOwner = die.has(DW_AT_frame_base) ? &die : &description;
    if (const AttributeValue* base = frameBaseOwner->find(DW_AT_frame_base);
        base && IsBlock(*base)) {
        if (const std::optional<Location> location =
                DecodeLocation(base->block, unit.addressSize)) {
            // frameDelta is the distance from EBP to the frame base, so a frame-relative offset o
            // becomes EBP+o+frameDelta. The CFA counts only when the prologue set up EBP: then
            // fbreg -12 gives BP-relative -4. Any other frame base leaves frameDelta empty.
            if (location->kind == Location::Kind::CallFrameCfa && frame.ebpFrame)
                frameDelta = kCfaAboveEbp;
            else if (location->kind == Location::Kind::RegisterOffset &&
                     location->registerNumber == kRegisterEbp)
                frameDelta = location->offset;
            else if (location->kind == Location::Kind::Register &&
                     location->registerNumber == kRegisterEbp)
                frameDelta = 0;
        }
    }
    emitScope(unit, die, frameDelta, name);
    stream_->closeScope();
}

void ModuleConverter::emitScope(const Unit& unit, const Die& scope,
                                std::optional<std::int64_t> frameDelta,
                                const std::string& function) {
    for (std::uint32_t child : scope.children) {
        const Die& entry = unit.entries[child];
        if (entry.tag == DW_TAG_formal_parameter || entry.tag == DW_TAG_variable) {
            emitVariable(unit, entry, frameDelta, function);
        } else if (entry.tag == DW_TAG_lexical_block) {
            // A block is written as a scope only with a single low/high range in some section;
            // otherwise its children are merged into the enclosing scope.
            const std::optional<CodeRange> range = LowHighRange(entry);
            const std::optional<SectionOffset> where =
                range ? image_.sectionOffset(range->begin) : std::nullopt;
            if (!range || !where) { // a block in several pieces: its locals join the outer scope
                emitScope(unit, entry, frameDelta, function);
                continue;
            }
            // The block record holds its length, its offset from the code base and its section,
            // and has an empty name.
            stream_->openScope(
                format::RecordWriter(format::S_BLOCK32)
                    .u32(0)
                    .u32(0)
                    .u32(static_cast<std::uint32_t>(range->end - range->begin))
                    .u32(static_cast<std::uint32_t>(range->begin - image_.codeBase()))
                    .u16(where->section)
                    .name("")
                    .finishSymbol());
            emitScope(unit, entry, frameDelta, function);
            stream_->closeScope();
        }
    }
}

void ModuleConverter::emitVariable(const Unit& unit, const Die& variable,
                                   std::optional<std::int64_t> frameDelta,
                                   const std::string& function) {
    const Die& description = described(variable);
    const std::string_view name = description.name();
    // The name comes from the described entry; unnamed variables and declarations are skipped
    // without being recorded.
    if (name.empty() || variable.has(DW_AT_declaration))
        return;
    const AttributeValue* place = variable.find(DW_AT_location);
    if (!place)
        return; // optimised away entirely
    const std::uint16_t type = types_.typeOf(description);
    // Only block-form locations are decoded; any other form gives no location and the variable is
    // recorded as unexpressed.
    const std::optional<Location> location =
        IsBlock(*place) ? DecodeLocation(place->block, unit.addressSize) : std::nullopt;
    if (location) {
        switch (location->kind) {
        case Location::Kind::FrameOffset:
            // Frame-relative offsets need the frame base's distance from EBP; without it the
            // variable is recorded as unexpressed.
            if (!frameDelta)
                break;
            stream_->add(format::RecordWriter(format::S_BPREL32)
                             .u32(static_cast<std::uint32_t>(location->offset + *frameDelta))
                             .u16(type)
                             .name(name)
                             .finishSymbol());
            return;
        case Location::Kind::RegisterOffset:
            // An offset from EBP is already what S_BPREL32 holds, so it is written unchanged.
            if (location->registerNumber == kRegisterEbp) {
                stream_->add(format::RecordWriter(format::S_BPREL32)
                                 .u32(static_cast<std::uint32_t>(location->offset))
                                 .u16(type)
                                 .name(name)
                                 .finishSymbol());
                return;
            }
            if (location->registerNumber == kRegisterEsp) {
                // A frame realigned for doubles (main's) keeps its locals at fixed
                // offsets from ESP in the body, where EBP cannot reach them.
                stream_->add(format::EncodeRegisterRelative(
                    {static_cast<std::int32_t>(location->offset), type, format::CV_REG_ESP,
                     std::string(name)}));
                return;
            }
            break;
        case Location::Kind::Register:
            // Register numbers up to kRegisterEdi are mapped by offset from CV_REG_EAX; higher
            // registers are recorded as unexpressed.
            if (location->registerNumber > kRegisterEdi)
                break;
            stream_->add(
                format::RecordWriter(format::S_REGISTER)
                    .u16(type)
                    .u16(static_cast<std::uint16_t>(format::CV_REG_EAX + location->registerNumber))
                    .name(name)
                    .finishSymbol());
            return;
        case Location::Kind::Address:
            // A variable at a fixed address is written as a data record; inside a function its
            // parent is not the root, so it becomes S_LDATA32.
            emitData(unit, variable);
            return;
        case Location::Kind::CallFrameCfa:
            break;
        }
    }
    // Every case that breaks out of the switch lands here, recorded as "function: name".
    out_->unexpressed.push_back(function + ": " + std::string(name));
}

void ModuleConverter::emitData(const Unit& unit, const Die& variable) {
    const Die& description = described(variable);
    const AttributeValue* place = variable.find(DW_AT_location);
    if (!place || !IsBlock(*place) || description.name().empty())
        return;
    const std::optional<Location> location = DecodeLocation(place->block, unit.addressSize);
    if (!location || location->kind != Location::Kind::Address)
        return;
    const std::optional<SectionOffset> where =
        image_.sectionOffset(static_cast<std::uint64_t>(location->offset));
    if (!where)
        return;
    // A variable is global only when it is external and a direct child of the root entry (index
    // 0); all others become S_LDATA32 in the symbol stream where they occur.
    const bool global =
        (description.has(DW_AT_external) || variable.has(DW_AT_external)) && variable.parent == 0;
    format::RecordBytes record =
        format::RecordWriter(global ? format::S_GDATA32 : format::S_LDATA32)
            .u32(where->offset)
            .u16(where->section)
            .u16(types_.typeOf(description))
            .name(description.name())
            .finishSymbol();
    if (global)
        out_->globalData.push_back(std::move(record));
    else
        stream_->add(record);
}

void ModuleConverter::emitConstants(const Unit& unit, const LineTable& lines) {
    // The enumerators of the program's own enumerations, as string constants
    // holding their value.
    std::set<std::string_view> seen;
    // Results are cached by enumeration entry index, so each enumeration's declaring file is
    // resolved only once.
    std::map<std::uint32_t, bool> systemEnumerations; // by entry index
    auto fromSystemHeader = [&](std::uint32_t index) {
        const auto known = systemEnumerations.find(index);
        if (known != systemEnumerations.end())
            return known->second;
        const AttributeValue* file = unit.entries[index].find(DW_AT_decl_file);
        const std::optional<std::uint64_t> number = file ? Constant(*file) : std::nullopt;
        // The decl_file number indexes lines.files; a missing or out-of-range number counts as not
        // system.
        const bool system =
            number && *number < lines.files.size() && systemFiles_.contains(lines.files[*number]);
        systemEnumerations.emplace(index, system);
        return system;
    };
    // Enumerators are searched in all of the unit's entries, not just top-level ones. The first
    // enumerator with a given name wins, and later ones with that name are skipped whatever their
    // value.
    for (const Die& entry : unit.entries) {
        if (entry.tag != DW_TAG_enumerator || entry.name().empty() ||
            fromSystemHeader(entry.parent) || !seen.insert(entry.name()).second)
            continue;
        const AttributeValue* value = entry.find(DW_AT_const_value);
        const std::optional<std::int64_t> number = value ? SignedConstant(*value) : std::nullopt;
        if (!number)
            continue;
        const Die& enumeration = unit.entries[entry.parent];
        // The record's type is the converted enumeration at the parent's offset, and the value is
        // written as a decimal string: 42 gives "42".
        stream_->add(format::RecordWriter(format::S_CONSTANT)
                         .u16(types_.typeAt(enumeration.offset))
                         .varString(std::to_string(*number))
                         .name(entry.name())
                         .finishSymbol());
    }

    // With -g3, the program's own object-like macros too.
    const AttributeValue* macroInfo = unit.root().find(DW_AT_macros);
    // DW_AT_macros is tried first, then DW_AT_GNU_macros.
    if (!macroInfo)
        macroInfo = unit.root().find(DW_AT_GNU_macros);
    if (!macroInfo)
        return;
    std::vector<Macro> macros;
    std::string error;
    // A failure to read macros does not fail the module: it is kept as a note, and the enumerator
    // constants already written stay.
    if (!ReadMacros(image_.dwarfSections(), macroInfo->value, lines, macros, error)) {
        out_->notes.push_back(error);
        return;
    }
    for (const Macro& macro : macros) {
        // Macros with no file, from a system header, or named like an enumerator already emitted
        // are skipped.
        if (macro.file.empty() || systemFiles_.contains(macro.file) || seen.count(macro.name))
            continue;
        stream_->add(format::RecordWriter(format::S_CONSTANT)
                         .u16(format::T_NOTYPE)
                         .varString(macro.value)
                         .name(macro.name)
                         .finishSymbol());
    }
}

} // namespace toolchain::cv
