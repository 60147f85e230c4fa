// Reading one image into the debug tables: the PE headers, the COFF symbol
// table, the CodeView modules with their symbols and line numbers, and, for the
// executable, the import table.
#include "debugger/dbginfo/debug_info.h"

#include "formats/codeview/cv_format.h"
#include "formats/codeview/cv_reader.h"
#include "formats/pe/coff_symbols.h"
#include "formats/pe/pe_directories.h"
#include "formats/pe/pe_image.h"
#include "formats/pe/pe_imports.h"
#include "debugger/debugger_messages.h"

#include <algorithm>
#include <cassert>
#include <unistd.h>

namespace scrib::dbg {

namespace cv = formats::cv;
namespace pe = formats::pe;

namespace {

// The whole file behind a descriptor, from its start; nullopt when unreadable.
std::optional<std::vector<std::uint8_t>> readWhole(int fd) {
    // Reads with pread from offset 0, so the descriptor's own file position neither matters nor
    // moves; an empty file gives an empty vector, which the caller then rejects as too short to be
    // an image.
    if (fd < 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    off_t at = 0;
    // Loops in 64 KiB chunks until pread reports end of file; any read error drops everything read
    // so far.
    for (;;) {
        const ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        bytes.insert(bytes.end(), chunk, chunk + n);
        at += n;
    }
}

// Turns header RVAs into debuggee addresses by adding the load base: with load base 0x400000, base
// of code 0x1000 and code size 0x2000, the code runs from 0x401000 up to 0x403000. sizeOfImage
// stays a size, not an address.
ImageGeometry geometryOf(const pe::Image& image, std::uint32_t loadBase) {
    const pe::OptionalHeader& header = image.optionalHeader();
    ImageGeometry g;
    g.loadBase = loadBase;
    g.baseOfCode = header.baseOfCode;
    g.codeStart = loadBase + header.baseOfCode;
    g.codeEnd = g.codeStart + header.sizeOfCode;
    g.dataStart = loadBase + header.baseOfData;
    // The data range covers initialized and uninitialized data together.
    g.dataEnd = g.dataStart + header.sizeOfInitializedData + header.sizeOfUninitializedData;
    g.entryPoint = loadBase + header.addressOfEntryPoint;
    g.sizeOfImage = header.sizeOfImage;
    return g;
}

} // namespace

// The state of reading one image's CodeView into the shared module table.
struct DebugInfo::Reader {
    DebugInfo& info;
    ImageTables& tables;
    DllRecord* dll;
    // base is the module count before this image was read, so CodeView module 1 of a DLL read
    // after an executable with 3 modules becomes module 4.
    int base = 0; // module numbers of this image are base + CodeView index
    // The number of the last module whose own symbols were read; read() hands the global and
    // static symbols to it.
    int lastSymbolModule = 0;
    ReadResult& result;

    // CodeView index 0 means no module and gives null, so callers must accept a null owner.
    ModuleEntry* module(std::uint16_t index) const {
        return index == 0 ? nullptr : info.module(base + index);
    }

    std::uint32_t codeStart() const { return tables.geometry.codeStart; }

    // segment is a 1-based section number; 0 or one past the last section gives nullopt, and the
    // symbol is dropped.
    std::optional<std::uint32_t> dataAddress(std::uint16_t segment, std::uint32_t offset) const {
        const auto& sections = tables.image->sections();
        if (segment == 0 || segment > sections.size())
            return std::nullopt;
        return tables.geometry.loadBase + sections[segment - 1].virtualAddress + offset;
    }

    // Creates one entry for every index up to the largest one the directory names, gaps included,
    // so module numbers stay contiguous and module(base + i) finds each of them.
    bool makeModules() {
        int largest = 0;
        for (const cv::DirectoryEntry& entry : tables.codeView->directory()) {
            if ((entry.type == cv::sstModule || entry.type == cv::sstSrcModule ||
                 entry.type == cv::sstAlignSym) &&
                entry.module != cv::kNoModule)
                largest = std::max<int>(largest, entry.module);
        }
        for (int i = 1; i <= largest; ++i) {
            std::unique_ptr<ModuleEntry> entry(new ModuleEntry);
            if (!entry)
                return false;
            entry->number = base + i;
            entry->dll = dll;
            info.modules_.push_back(std::move(entry));
        }
        tables.firstModule = base + 1;
        tables.moduleCount = largest;
        // The code range here comes from a module's first segment only; readLines later replaces
        // it with the range of all its source segments.
        for (const cv::Module& source : tables.codeView->modules()) {
            ModuleEntry* entry = module(source.index);
            if (!entry)
                continue;
            entry->name = source.name;
            if (!source.segments.empty()) {
                entry->codeStart = codeStart() + source.segments.front().offset;
                entry->codeEnd = entry->codeStart + source.segments.front().size;
            }
        }
        return true;
    }

    void addData(const cv::SymbolRecord& record, ModuleEntry* owner) {
        const auto data = cv::DecodeData(record);
        if (!data)
            return;
        const auto address = dataAddress(data->segment, data->offset);
        if (!address)
            return;
        // Local data goes to its module's statics table, made on first use, and is dropped without
        // an owner; global data and publics go to the image's globals.
        if (record.kind == cv::S_LDATA32) {
            if (!owner)
                return;
            if (!owner->localData)
                owner->localData = std::make_unique<SymbolTable>();
            owner->localData->add(data->name, record.kind, data->type, *address);
        } else {
            tables.globals.add(data->name, record.kind, data->type, *address);
        }
    }

    void addConstant(const cv::SymbolRecord& record, ModuleEntry* owner) {
        const auto constant = cv::DecodeConstant(record);
        // Only constants with text and an owner are kept; the text is stored when add returns an
        // entry.
        if (!constant || !constant->text || !owner)
            return;
        if (!owner->constants)
            owner->constants = std::make_unique<SymbolTable>();
        if (SymbolEntry* entry =
                owner->constants->add(constant->name, kSymbolConstant, kSymbolConstant, 0))
            entry->value = *constant->text;
    }

    // Parameters and locals: every frame, register and stack-relative record up
    // to the procedure's end, inner blocks included.
    static void addLocals(const cv::SymbolBlock& block, std::size_t procedure, std::uint32_t end,
                          FunctionRecord& function) {
        // procedure->end is the offset of the procedure's end record, so the scan stops there and
        // includes locals of nested blocks. Register-relative records are kept only for ESP and
        // EBP; EBP-relative ones are stored like frame records.
        for (std::size_t i = procedure + 1;
             i < block.records.size() && block.records[i].offset < end; ++i) {
            const cv::SymbolRecord& record = block.records[i];
            if (record.kind == cv::S_BPREL32) {
                if (const auto frame = cv::DecodeFrame(record))
                    function.locals.push_back(
                        {frame->name, frame->offset, frame->type, LocalPlace::Frame});
            } else if (record.kind == cv::S_REGISTER) {
                if (const auto reg = cv::DecodeRegister(record))
                    function.locals.push_back(
                        {reg->name, reg->registerNumber, reg->type, LocalPlace::Register});
            } else if (record.kind == cv::S_REGREL32) {
                const auto relative = cv::DecodeRegisterRelative(record);
                if (relative && relative->registerNumber == cv::CV_REG_ESP)
                    function.locals.push_back(
                        {relative->name, relative->offset, relative->type, LocalPlace::Stack});
                else if (relative && relative->registerNumber == cv::CV_REG_EBP)
                    function.locals.push_back(
                        {relative->name, relative->offset, relative->type, LocalPlace::Frame});
            }
        }
    }

    // A record that does not decode, or has no owner, is skipped and still returns true; false
    // means only that the record could not be allocated, and it stops the whole read.
    bool addProcedure(const cv::SymbolBlock& block, std::size_t index, ModuleEntry* owner) {
        const cv::SymbolRecord& record = block.records[index];
        const auto procedure = cv::DecodeProcedure(record);
        if (!procedure || !owner)
            return true;
        std::unique_ptr<FunctionRecord> function(new FunctionRecord);
        if (!function)
            return false;
        function->name = procedure->name;
        // Procedure offsets count from the code start: with code at 0x401000, offset 0x20 and
        // length 0x40, the function spans [0x401020, 0x401060). debugStart and debugEnd are
        // offsets from the function's own start.
        function->start = codeStart() + procedure->offset;
        function->debugStart = function->start + procedure->debugStart;
        function->debugEnd = function->start + procedure->debugEnd;
        function->end = function->start + procedure->length;
        function->kind = record.kind;
        function->type = procedure->type;
        function->module = owner->number;
        addLocals(block, index, procedure->end, *function);
        // Registered in the globals with a pointer to the record; the record itself is owned by
        // the module's function list pushed just below.
        tables.globals.add(function->name, record.kind, record.kind, function->start,
                           function.get());
        owner->functions.push_back(std::move(function));
        return true;
    }

    bool readSymbols(const cv::SymbolBlock& block, ModuleEntry* owner) {
        for (std::size_t i = 0; i < block.records.size(); ++i) {
            const cv::SymbolRecord& record = block.records[i];
            // Kinds other than these are ignored.
            switch (record.kind) {
            case cv::S_LDATA32:
            case cv::S_GDATA32:
            case cv::S_PUB32:
                addData(record, owner);
                break;
            case cv::S_LPROC32:
            case cv::S_GPROC32:
                if (!addProcedure(block, i, owner))
                    return false;
                break;
            case cv::S_CONSTANT:
                addConstant(record, owner);
                break;
            default:
                break;
            }
        }
        return true;
    }

    void readLines(const cv::SourceModule& source) {
        ModuleEntry* entry = module(source.module);
        // A line table naming a module that makeModules did not create is reported as a warning
        // and skipped; reading goes on.
        if (!entry) {
            result.warnings.push_back(MessageFormat(Msg::IncorrectModuleIndex, source.module));
            return;
        }
        for (std::size_t s = 0; s < source.starts.size(); ++s)
            entry->segments.emplace_back(codeStart() + source.starts[s],
                                         codeStart() + source.ends[s]);
        // The module's range becomes the start of its first segment through the end of its last
        // one.
        if (!entry->segments.empty()) {
            entry->codeStart = entry->segments.front().first;
            entry->codeEnd = entry->segments.back().second;
        }
        for (const cv::SourceFile& file : source.files) {
            SourceFileEntry target;
            target.name = file.name;
            for (const cv::LineBlock& block : file.blocks) {
                LineBlock lines;
                lines.start = codeStart() + block.start;
                lines.end = codeStart() + block.end;
                lines.lines = block.lines;
                lines.addresses.reserve(block.offsets.size());
                // Offsets become debuggee addresses and line numbers are copied unchanged, so
                // addresses[k] and lines[k] stay a pair.
                for (std::uint32_t offset : block.offsets)
                    lines.addresses.push_back(codeStart() + offset);
                target.blocks.push_back(std::move(lines));
            }
            entry->files.push_back(std::move(target));
        }
    }

    bool read() {
        // Modules must exist before symbols or lines, since both find their owner through
        // module().
        if (!makeModules())
            return false;
        const cv::CodeViewInfo& codeView = *tables.codeView;
        for (const cv::DirectoryEntry& entry : codeView.directory()) {
            if (entry.type == cv::sstAlignSym) {
                ModuleEntry* owner = module(entry.module);
                if (owner)
                    lastSymbolModule = owner->number;
                if (!readSymbols(codeView.moduleSymbols(entry.module), owner))
                    return false;
            }
        }
        // Global and static symbols are owned by the last module that had symbols, so procedures
        // among them still get a module.
        ModuleEntry* last = info.module(lastSymbolModule);
        if (!readSymbols(codeView.globalSymbols(), last) ||
            !readSymbols(codeView.staticSymbols(), last))
            return false;
        // Lines come last; their segments override the code ranges set from the module records.
        for (const cv::SourceModule& source : codeView.sourceModules())
            readLines(source);
        return true;
    }
};

ReadResult DebugInfo::readImage(ImageTables& tables, DllRecord* dll, int fd,
                                std::uint32_t loadBase, const std::string& fileName,
                                bool attaching) {
    ReadResult result;
    // The name is stored first, so even a failed read leaves the tables named.
    tables.fileName = fileName;
    auto bytes = readWhole(fd);
    if (!bytes) {
        result.message = MessageText(Msg::CouldntOpenFile);
        return result;
    }
    if (bytes->size() < 2 || (*bytes)[0] != 'M' || (*bytes)[1] != 'Z') {
        result.message = MessageText(Msg::UnrecognizedFileFormat);
        return result;
    }
    std::string error;
    // The image takes the bytes over; type records and COFF names are later read from them in
    // place.
    tables.image = pe::Image::parse(std::move(*bytes), error);
    if (!tables.image) {
        result.message = MessageFormat(Msg::DamagedDebuggingInformation, fileName, error);
        return result;
    }
    // Geometry is set before the symbol table check, so an image without debug information still
    // has its address ranges.
    tables.geometry = geometryOf(*tables.image, loadBase);
    const pe::FileHeader& header = tables.image->fileHeader();
    // Returning here also skips the import table, so an executable without COFF symbols gets no
    // imports.
    if (header.pointerToSymbolTable == 0 || header.numberOfSymbols == 0) {
        // CodeView is never read without the COFF symbol table.
        result.message = attaching ? std::string(MessageText(Msg::AttachNoDebugInformation))
                                   : MessageFormat(Msg::NoDebuggingInformation, fileName);
        return result;
    }
    if (!pe::ReadCoffSymbols(*tables.image, tables.coffSymbols, error)) {
        result.message = MessageFormat(Msg::DamagedDebuggingInformation, fileName, error);
        return result;
    }

    std::vector<pe::DebugDirectoryEntry> directory;
    if (!pe::ReadDebugDirectory(*tables.image, directory, error)) {
        result.message = MessageFormat(Msg::DamagedDebuggingInformation, fileName, error);
        return result;
    }
    if (dll) {
        // A miscellaneous entry first names the image it was made for.
        if (!directory.empty() && directory.front().type == pe::kDebugTypeMisc) {
            const auto misc = pe::DebugData(*tables.image, directory.front());
            const formats::ByteReader in(misc.value_or(std::span<const std::uint8_t>{}));
            // When the entry's first 32-bit word is 1, the name is read as a C string from byte
            // 12.
            if (in.u32(0) == 1u)
                dll->recordedName = in.cString(12).value_or("");
        }
    }
    for (const pe::DebugDirectoryEntry& entry : directory) {
        // Only the first CodeView entry with data is parsed; later ones are skipped once codeView
        // is set.
        if (entry.type != pe::kDebugTypeCodeView || entry.sizeOfData == 0 || tables.codeView)
            continue;
        const auto data = pe::DebugData(*tables.image, entry);
        if (!data) {
            result.message = MessageFormat(Msg::DamagedDebuggingInformation, fileName,
                                           std::string("the CodeView data lies outside the file"));
            return result;
        }
        tables.codeView = cv::CodeViewInfo::parse(*data, error);
        if (!tables.codeView) {
            result.message = MessageFormat(Msg::DamagedDebuggingInformation, fileName, error);
            return result;
        }
    }

    if (tables.codeView) {
        Reader reader{*this, tables, dll, moduleCount(), 0, result};
        // A failed read leaves the modules made so far in the shared table.
        if (!reader.read()) {
            result.message = MessageText(Msg::DebugTablesNoMemory);
            return result;
        }
    }

    // Imports are read only for the executable; a DLL's are not kept.
    if (!dll) {
        std::vector<pe::ImportedDll> dlls;
        // A damaged import table is ignored: the read still succeeds, just with no imports.
        if (pe::ReadImports(*tables.image, dlls, error)) {
            for (const pe::ImportedDll& imported : dlls) {
                for (const pe::ImportedFunction& function : imported.functions) {
                    // Functions imported by ordinal have no name to show and are left out. The
                    // slot becomes a debuggee address; target and thunk stay 0 until
                    // resolveImportThunks fills them.
                    if (!function.byOrdinal)
                        imports_.push_back(
                            {function.name, imported.name, loadBase + function.iatRva, 0, 0});
                }
            }
        }
    }
    result.ok = true;
    return result;
}

ReadResult DebugInfo::readExecutable(int fd, std::uint32_t loadBase, const std::string& fileName,
                                     bool attaching) {
    assert(!executable_ && "one executable per debugging run");
    auto tables = std::make_unique<ImageTables>();
    ReadResult result = readImage(*tables, nullptr, fd, loadBase, fileName, attaching);
    // Kept even when reading failed, so executable() is non-null afterwards with at least the file
    // name.
    executable_ = std::move(tables);
    return result;
}

int DebugInfo::readDll(int fd, std::uint32_t loadBase, const std::string& fileName) {
    auto dll = std::make_unique<DllRecord>();
    const ReadResult result = readImage(*dll, dll.get(), fd, loadBase, fileName, false);
    // Without a parsed image, end stays 0 and only the load base is recorded.
    if (dll->image)
        dll->end = loadBase + dll->geometry.sizeOfImage;
    else
        dll->geometry.loadBase = loadBase;
    // Counts the DLL's modules only when it read fully and had CodeView; a DLL that failed to read
    // still goes into the list, at the front, newest first.
    const int added = result.ok && dll->hasCodeView() ? dll->moduleCount : 0;
    dlls_.insert(dlls_.begin(), std::move(dll));
    return added;
}

} // namespace scrib::dbg
