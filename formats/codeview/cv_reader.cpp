/*
 * Turns raw CodeView bytes into a CodeViewInfo. parse reads the directory whose offset is stored
 * in bytes 4-7, walks its entries, slices each subsection out of the data by its offset and size,
 * and hands it to parseSubsection. parseSubsection stores the result by type: modules, per-module
 * symbol blocks, line-number tables, the global and static symbol blocks, or the type table.
 * Unknown types are skipped. The first failure ends the walk with only an error text, prefixed
 * with the subsection's type and module.
 */
#include "formats/codeview/cv_reader.h"

#include "formats/bytes/byte_reader.h"
#include "formats/codeview/cv_format.h"

#include <cstdio>

namespace formats::cv {

namespace {

// Writes 0x plus upper-case hex digits; the longest result, 0xFFFFFFFF, needs 11 bytes with its
// terminator and fits the buffer.
std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// The segment count sits at offset 4 and the style word at 6. Entries of 12 bytes follow from
// offset 8: a 16-bit segment, then a 32-bit offset at +4 and a size at +8. The name comes right
// after the entries. Example: a count of 2 puts the entries at 8 and 20 and the name at 32.
bool parseModule(std::uint16_t index, std::span<const std::uint8_t> bytes, Module& module) {
    const ByteReader in(bytes);
    const auto count = in.u16(4);
    const auto style = in.u16(6);
    // One range check covers every entry, so the unchecked dereferences in the loop stay inside
    // the data.
    if (!count || !style || !in.contains(8, std::size_t{*count} * 12))
        return false;
    module.index = index;
    module.style = *style;
    for (std::uint16_t i = 0; i < *count; ++i) {
        const std::size_t at = 8 + std::size_t{i} * 12;
        module.segments.push_back({*in.u16(at), *in.u32(at + 4), *in.u32(at + 8)});
    }
    const auto name = in.lengthPrefixedString(8 + std::size_t{*count} * 12);
    if (!name)
        return false;
    module.name = *name;
    return true;
}

} // namespace

bool ParseSourceModule(std::span<const std::uint8_t> bytes, SourceModule& module,
                       std::string& error) {
    // The header holds the file count at 0 and the segment count at 2. Then come one 32-bit offset
    // per file, one start/end pair per segment, and one 16-bit segment number per segment.
    // Example: 1 file and 2 segments put the pairs at 8 and the segment numbers at 24, and the
    // check covers bytes 4 to 28.
    const ByteReader in(bytes);
    auto fail = [&](const std::string& what) {
        error = "damaged line numbers: " + what;
        return false;
    };
    const auto fileCount = in.u16(0);
    const auto segmentCount = in.u16(2);
    if (!fileCount || !segmentCount)
        return fail("the header is cut off");
    const std::size_t rangesAt = 4 + std::size_t{*fileCount} * 4;
    const std::size_t segmentsAt = rangesAt + std::size_t{*segmentCount} * 8;
    if (!in.contains(4, segmentsAt - 4 + std::size_t{*segmentCount} * 2))
        return fail("the header is cut off");
    for (std::uint16_t s = 0; s < *segmentCount; ++s) {
        module.starts.push_back(*in.u32(rangesAt + std::size_t{s} * 8));
        module.ends.push_back(*in.u32(rangesAt + std::size_t{s} * 8 + 4));
        module.segments.push_back(*in.u16(segmentsAt + std::size_t{s} * 2));
    }
    for (std::uint16_t f = 0; f < *fileCount; ++f) {
        // A file table begins at its offset within this subsection. It holds a 16-bit block count
        // at +0, then from +4 one 32-bit offset per line block, one start/end pair per block, and
        // the file name. Bytes +2 and +3 are not read.
        std::size_t at = *in.u32(4 + std::size_t{f} * 4);
        const auto blocks = in.u16(at);
        // blocks * 12 covers both the offset table and the start/end pairs, so the reads in the
        // block loop are in range.
        if (!blocks || !in.contains(at + 4, std::size_t{*blocks} * 12))
            return fail("file " + std::to_string(f) + " is cut off");
        SourceFile file;
        const auto name = in.lengthPrefixedString(at + 4 + std::size_t{*blocks} * 12);
        if (!name)
            return fail("the name of file " + std::to_string(f) + " is cut off");
        file.name = *name;
        for (std::uint16_t b = 0; b < *blocks; ++b) {
            const std::size_t blockAt = *in.u32(at + 4 + std::size_t{b} * 4);
            LineBlock block;
            block.start = *in.u32(at + 4 + std::size_t{*blocks} * 4 + std::size_t{b} * 8);
            block.end = *in.u32(at + 4 + std::size_t{*blocks} * 4 + std::size_t{b} * 8 + 4);
            // A line block holds the segment at +0 and the pair count at +2, then that many 32-bit
            // code offsets followed by as many 16-bit line numbers. offsets[i] belongs with
            // lines[i]. Example: 3 pairs put the offsets at +4 and the lines at +16.
            const auto segment = in.u16(blockAt);
            const auto pairs = in.u16(blockAt + 2);
            if (!segment || !pairs || !in.contains(blockAt + 4, std::size_t{*pairs} * 6))
                return fail("a line block of " + file.name + " is cut off");
            block.segment = *segment;
            for (std::uint16_t p = 0; p < *pairs; ++p) {
                block.offsets.push_back(*in.u32(blockAt + 4 + std::size_t{p} * 4));
                block.lines.push_back(
                    *in.u16(blockAt + 4 + std::size_t{*pairs} * 4 + std::size_t{p} * 2));
            }
            file.blocks.push_back(std::move(block));
        }
        module.files.push_back(std::move(file));
    }
    return true;
}

std::unique_ptr<CodeViewInfo> CodeViewInfo::parse(std::span<const std::uint8_t> data,
                                                  std::string& error) {
    const ByteReader in(data);
    const auto directoryOffset = in.u32(4);
    if (!directoryOffset) {
        error = "damaged CodeView data: shorter than its header";
        return nullptr;
    }
    std::unique_ptr<CodeViewInfo> info(new CodeViewInfo);
    // The first four bytes are kept as the signature; the earlier u32 read at offset 4 ensures at
    // least eight bytes exist.
    info->signature_.assign(data.begin(), data.begin() + 4);
    const auto headerSize = in.u16(*directoryOffset);
    const auto entrySize = in.u16(*directoryOffset + 2);
    const auto count = in.u32(*directoryOffset + 4);
    // Entries start headerSize bytes past the directory and lie entrySize apart, so a larger entry
    // is accepted and its extra bytes are ignored. The product is taken in 64 bits because a
    // 32-bit count times a 16-bit size can exceed 32 bits.
    if (!headerSize || !entrySize || !count || *entrySize < kDirectoryEntrySize ||
        !in.contains(*directoryOffset + *headerSize, std::uint64_t{*count} * *entrySize)) {
        error = "damaged CodeView data: the subsection directory at " + hex(*directoryOffset) +
                " runs past its end";
        return nullptr;
    }
    for (std::uint32_t i = 0; i < *count; ++i) {
        const std::uint64_t at = *directoryOffset + *headerSize + std::uint64_t{i} * *entrySize;
        DirectoryEntry entry{*in.u16(at), *in.u16(at + 2), *in.u32(at + 4), *in.u32(at + 8)};
        info->directory_.push_back(entry);
        // The entry's offset is measured from the start of the whole CodeView data, not from the
        // directory.
        const auto bytes = in.slice(entry.offset, entry.size);
        if (!bytes) {
            error = "damaged CodeView data: subsection " + hex(entry.type) + " of module " +
                    std::to_string(entry.module) + " runs past the end of the data";
            return nullptr;
        }
        // Subsections are parsed in directory order; parseSubsection has already set error when it
        // fails.
        if (!info->parseSubsection(entry, *bytes, error))
            return nullptr;
    }
    return info;
}

bool CodeViewInfo::parseSubsection(const DirectoryEntry& entry, std::span<const std::uint8_t> bytes,
                                   std::string& error) {
    // Prefix for error texts, e.g. "subsection 0x127 of module 3: ".
    const std::string where =
        "subsection " + hex(entry.type) + " of module " + std::to_string(entry.module) + ": ";
    switch (entry.type) {
    case sstModule: {
        Module module;
        if (!parseModule(entry.module, bytes, module)) {
            error = "damaged CodeView data: " + where + "cut off";
            return false;
        }
        modules_.push_back(std::move(module));
        return true;
    }
    case sstAlignSym: {
        SymbolBlock block;
        const ByteReader in(bytes);
        // A block shorter than four bytes, or one not starting with the symbol signature, is not
        // an error; it is stored as an empty block for the module.
        if (in.u32(0) == kSymbolSignature && !ReadSymbolBlock(bytes, 4, block, error)) {
            error = where + error;
            return false;
        }
        moduleSymbols_.emplace_back(entry.module, std::move(block));
        return true;
    }
    case sstSrcModule: {
        SourceModule module;
        module.module = entry.module;
        if (!ParseSourceModule(bytes, module, error)) {
            error = where + error;
            return false;
        }
        sourceModules_.push_back(std::move(module));
        return true;
    }
    case sstGlobalSym:
    case sstStaticSym: {
        const ByteReader in(bytes);
        // The 16-byte hash header gives the size of the symbol records at offset 4; the records
        // follow the header, and nothing past them is read.
        const auto symbolBytes = in.u32(4);
        const auto symbols =
            symbolBytes ? in.slice(kSymbolHashHeaderSize, *symbolBytes) : std::nullopt;
        // A second subsection of the same type appends its records to the same block.
        SymbolBlock& block = entry.type == sstGlobalSym ? globalSymbols_ : staticSymbols_;
        if (!symbols || !ReadSymbolBlock(*symbols, 0, block, error)) {
            error = where + (symbols ? error : std::string("cut off"));
            return false;
        }
        return true;
    }
    case sstGlobalTypes:
        if (!types_.parse(bytes, error)) {
            error = where + error;
            return false;
        }
        return true;
    default:
        return true; // subsections the debugger does not read
    }
}

// Linear search, so the first entry for a module wins. A module with no sstAlignSym gets a
// function-local static empty block, so the returned reference stays valid.
const SymbolBlock& CodeViewInfo::moduleSymbols(std::uint16_t module) const {
    static const SymbolBlock kNone;
    for (const auto& [index, block] : moduleSymbols_) {
        if (index == module)
            return block;
    }
    return kNone;
}

} // namespace formats::cv
