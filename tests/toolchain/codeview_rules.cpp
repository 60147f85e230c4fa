/*
 * Reads a PE image's debug information into a DebugImage and answers lookups over it. read() walks
 * the headers to the debug directory, each CodeView entry leads to readCodeView, and its
 * subsection directory dispatches by entry type to readModule, readSymbols and readLines, which
 * fill image_.modules and the global table. Every read goes through Bytes, which is little-endian
 * and throws std::runtime_error past the end of the data. Code offsets become absolute addresses
 * by adding loadBase and baseOfCode, so both must be set before readCodeView. The DebugImage
 * lookups search those tables: names through a 1024-bucket hash that folds letter case while names
 * still compare exactly, addresses and lines by linear scans.
 */
#include "tests/toolchain/codeview_rules.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace toolchain_testing::rules {

namespace {

// Bounds-checked little-endian reads over a borrowed vector; only a reference is held, so the
// vector must outlive the Bytes.
class Bytes {
public:
    explicit Bytes(const std::vector<std::uint8_t>& data) : data_(data) {}
    // Assembles size bytes from the highest address down, so the byte at `at` ends lowest: 0x34
    // then 0x12 gives 0x1234. Every byte is range-checked first; callers use sizes 1, 2 and 4.
    std::uint32_t get(std::uint64_t at, int size) const {
        if (at + size > data_.size())
            throw std::runtime_error("read past the end at " + std::to_string(at));
        std::uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | data_[at + i];
        return value;
    }
    std::uint16_t u16(std::uint64_t at) const { return static_cast<std::uint16_t>(get(at, 2)); }
    std::uint32_t u32(std::uint64_t at) const { return get(at, 4); }
    std::uint8_t u8(std::uint64_t at) const { return static_cast<std::uint8_t>(get(at, 1)); }
    // A length byte followed by that many characters: the last one is at at + length, which is
    // range-checked before the copy; length 0 gives an empty string.
    std::string name(std::uint64_t at) const { // length-prefixed
        const std::uint8_t length = u8(at);
        get(at + length, 1);
        return std::string(data_.begin() + at + 1, data_.begin() + at + 1 + length);
    }
    // A fixed-width field cut at its first NUL; an 8-byte section name that fills the field keeps
    // all 8 characters. The last byte is range-checked before the copy.
    std::string fixed(std::uint64_t at, int size) const {
        get(at + size - 1, 1);
        std::string text(data_.begin() + at, data_.begin() + at + size);
        return text.substr(0, text.find('\0'));
    }

private:
    const std::vector<std::uint8_t>& data_;
};

struct Section {
    std::string name;
    std::uint32_t virtualAddress, pointerToRawData;
};

// Compares byte by byte ignoring ASCII case, so ".DEBUG" matches ".debug"; strings of different
// length never match.
bool sameSectionName(const std::string& a, const char* b) {
    if (a.size() != std::string_view(b).size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

class Reader {
public:
    Reader(const std::vector<std::uint8_t>& file, DebugImage& image) : in_(file), image_(image) {}

    void read() {
        // Rejects any file without this two-byte value at offset 0.
        if (in_.u16(0) != 0x5A4D)
            throw std::runtime_error("Unrecognized file format");
        // The u32 at 0x3C locates the PE header; the COFF fields follow 4 bytes into it, and the
        // optional header starts 24 bytes in.
        const std::uint32_t pe = in_.u32(0x3C);
        const std::uint16_t sectionCount = in_.u16(pe + 6);
        const std::uint32_t symbolTable = in_.u32(pe + 12);
        const std::uint32_t symbolCount = in_.u32(pe + 16);
        const std::uint16_t optionalSize = in_.u16(pe + 20);
        const std::uint32_t optional = pe + 24;
        // Without a COFF symbol table the image counts as carrying no debug data, even with a
        // debug directory; hasCodeView stays false.
        if (symbolTable == 0 || symbolCount == 0)
            return; // no debug information at all
        // Needed before readCodeView, since codeStart() adds it to every code offset.
        image_.baseOfCode = in_.u32(optional + 20);
        // The debug data directory: the seventh 8-byte entry, 96 bytes into the optional header,
        // RVA then size.
        const std::uint32_t debugRva = in_.u32(optional + 96 + 6 * 8);
        const std::uint32_t debugSize = in_.u32(optional + 96 + 6 * 8 + 4);
        for (std::uint16_t i = 0; i < sectionCount; ++i) {
            // Section headers follow the optional header, 40 bytes each: name at 0, virtual
            // address at 12, raw data pointer at 20. Their order gives the 1-based segment numbers
            // dataAddress uses.
            const std::uint32_t at = optional + optionalSize + i * 40u;
            sections_.push_back({in_.fixed(at, 8), in_.u32(at + 12), in_.u32(at + 20)});
        }
        if (debugRva == 0)
            return;

        // The directory: a ".debug" section starting at its RVA, else within ".rdata".
        std::optional<std::uint32_t> directory;
        // A .debug section qualifies only if it starts exactly at the directory's RVA; the last
        // such section wins.
        for (const Section& section : sections_) {
            if (sameSectionName(section.name, ".debug") && section.virtualAddress == debugRva)
                directory = section.pointerToRawData;
        }
        if (!directory) {
            for (const Section& section : sections_) {
                // Fallback: the RVA is taken relative to the .rdata start, so an RVA 16 past it
                // gives the raw pointer plus 16; the last .rdata wins.
                if (sameSectionName(section.name, ".rdata"))
                    directory = section.pointerToRawData + (debugRva - section.virtualAddress);
            }
        }
        if (!directory)
            return;
        // 28 bytes per entry: a size of 56 gives 2 entries; a remainder is dropped.
        image_.debugEntries = debugSize / 28;
        for (std::uint32_t i = 0; i < image_.debugEntries; ++i) {
            const std::uint32_t at = *directory + i * 28;
            // Entries of type 2 at +12 with nonzero size at +16 are read from the file pointer at
            // +24; each such entry rebuilds the module list while the global table keeps
            // accumulating.
            if (in_.u32(at + 12) == 2 && in_.u32(at + 16) != 0) {
                readCodeView(in_.u32(at + 24));
                image_.hasCodeView = true;
            }
        }
    }

private:
    // Absolute address of the code base; symbol and line offsets are relative to it.
    std::uint32_t codeStart() const { return image_.loadBase + image_.baseOfCode; }

    void readCodeView(std::uint32_t base) {
        // The u32 at base + 4 locates the subsection directory; entry offsets are also relative to
        // base.
        const std::uint32_t directory = base + in_.u32(base + 4);
        const std::uint16_t headerSize = in_.u16(directory);
        const std::uint16_t entrySize = in_.u16(directory + 2);
        const std::uint32_t count = in_.u32(directory + 4);
        struct Entry {
            std::uint16_t type, module;
            std::uint32_t offset, size;
        };
        std::vector<Entry> entries;
        int largest = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            // Entries lie headerSize past the directory, entrySize apart, so any fields beyond the
            // 12 bytes read here are skipped.
            const std::uint32_t at = directory + headerSize + i * entrySize;
            entries.push_back({in_.u16(at), in_.u16(at + 2), in_.u32(at + 4), in_.u32(at + 8)});
            // Only 0x127 entries, the ones readLines handles, set the module count.
            if (entries.back().type == 0x127)
                largest = std::max<int>(largest, entries.back().module);
        }
        // Slots 0 to largest plus one trailing slot: largest 2 gives 4 slots, 0 unused and 3 never
        // searched by address.
        image_.modules.assign(largest + 2, Module());
        const int moduleCount = largest;
        int symbolModule = 0;
        for (const Entry& entry : entries) {
            const std::uint32_t at = base + entry.offset;
            switch (entry.type) {
            case 0x120:
                // Module entries numbered past the last line entry get no slot and are ignored.
                if (entry.module <= moduleCount)
                    readModule(at, entry.module);
                break;
            case 0x125:
                // Later 0x129 and 0x134 entries are credited to this module, so the directory's
                // order matters; before any 0x125 they go to slot 0.
                symbolModule = entry.module;
                readSymbols(at, entry.size, entry.module, true);
                break;
            case 0x127:
                readLines(at, entry.module);
                break;
            case 0x129:
            case 0x134:
                // These entries keep their record size at +4 and their records 16 bytes in.
                readSymbols(at + 16, in_.u32(at + 4), symbolModule, false);
                break;
            default:
                break;
            }
        }
    }

    // The segment count is at +4 and the first 12-byte segment descriptor at +8, giving code
    // offset (+4) and length (+8); the name follows all descriptors. readLines also sets the code
    // range, and whichever entry comes later in the directory wins.
    void readModule(std::uint32_t at, int number) {
        Module& module = image_.modules[number];
        const std::uint16_t segments = in_.u16(at + 4);
        module.codeStart = in_.u32(at + 8 + 4) + codeStart();
        module.codeEnd = module.codeStart + in_.u32(at + 8 + 8);
        module.name = in_.name(at + 8 + segments * 12u);
    }

    // segment is a 1-based section number; 0 or a number past the section count throws.
    std::uint32_t dataAddress(std::uint32_t offset, std::uint16_t segment) const {
        if (segment == 0 || segment > sections_.size())
            throw std::runtime_error("a data symbol names no section");
        return image_.loadBase + sections_[segment - 1].virtualAddress + offset;
    }

    // Each record opens with a u16 length counting the bytes after that field, then a u16 kind, so
    // the next record is 2 + length further on. A signed block must begin with 1 or is skipped
    // whole. An unlisted kind whose length exceeds 500 ends the block; shorter unknown records are
    // stepped over.
    void readSymbols(std::uint32_t block, std::uint32_t size, int number, bool withSignature) {
        std::uint32_t offset = 0;
        if (withSignature) {
            if (in_.u32(block) != 1)
                return;
            offset = 4;
        }
        Module& module = image_.modules.at(number);
        while (offset < size) {
            const std::uint16_t length = in_.u16(block + offset);
            const std::uint16_t kind = in_.u16(block + offset + 2);
            const std::uint32_t body = block + offset + 4;
            // Data: offset, segment, type, then the name at +8; 0x201 goes to the module's local
            // data, 0x202 and 0x203 to the global table.
            if (kind >= 0x201 && kind <= 0x203) {
                SymbolEntry entry{in_.name(body + 8),
                                  kind,
                                  in_.u16(body + 6),
                                  dataAddress(in_.u32(body), in_.u16(body + 4)),
                                  {}};
                entry.module = number;
                (kind == 0x201 ? module.localData : image_.global).enter(entry);
            } else if (kind == 0x204 || kind == 0x205) {
                Function function;
                function.kind = kind;
                // Offsets from the code base: start at +24, then debug start and end at +16 and
                // +20 and length at +12, all relative to the start; a start of 0x401000 with 3 at
                // +16 gives debugStart 0x401003. The name is at +33.
                function.start = in_.u32(body + 24) + codeStart();
                function.debugStart = function.start + in_.u32(body + 16);
                function.debugEnd = function.start + in_.u32(body + 20);
                function.end = function.start + in_.u32(body + 12);
                function.name = in_.name(body + 33);
                // The u32 at +4 is the block offset where the procedure's scope ends.
                const std::uint32_t end = in_.u32(body + 4);
                // The locals: every record up to the scope's end, inner blocks included.
                for (std::uint32_t local = offset + 2 + length; local < end;) {
                    const std::uint16_t localLength = in_.u16(block + local);
                    const std::uint16_t localKind = in_.u16(block + local + 2);
                    const std::uint32_t localBody = block + local + 4;
                    // 0x200 records give an i32 frame offset, type and name (flags 0); kind 2
                    // gives type, register and name (flags 2). Other kinds in the scope are
                    // stepped over, and the outer loop later walks the same records again.
                    if (localKind == 0x200)
                        function.locals.push_back({in_.name(localBody + 6),
                                                   static_cast<std::int32_t>(in_.u32(localBody)),
                                                   in_.u16(localBody + 4), 0});
                    else if (localKind == 2)
                        function.locals.push_back({in_.name(localBody + 4), in_.u16(localBody + 2),
                                                   in_.u16(localBody), 2});
                    local += 2 + localLength;
                }
                module.functions.push_back(function);
                // Every procedure, kind 0x204 as well as 0x205, goes into the global table with
                // its index in module.functions.
                SymbolEntry entry{function.name, kind, kind, function.start, {}};
                entry.function = static_cast<int>(module.functions.size() - 1);
                entry.module = number;
                image_.global.enter(entry);
            } else if (kind == 3) {
                const std::uint16_t type = in_.u16(body);
                // Only values tagged 0x8010 are kept: a u16 text length, the text, then the
                // length-prefixed name.
                if (in_.u16(body + 2) == 0x8010) {
                    const std::uint16_t textLength = in_.u16(body + 4);
                    std::string text;
                    for (std::uint16_t i = 0; i < textLength; ++i)
                        text += static_cast<char>(in_.u8(body + 6 + i));
                    SymbolEntry entry{in_.name(body + 6 + textLength), 3, 3, 0, text};
                    entry.module = number;
                    (void)type;
                    module.constants.enter(entry);
                }
            } else if (kind != 1 && kind != 4 && kind != 5 && kind != 6 && kind != 9 &&
                       kind != 0x200 && kind != 0x206 && kind != 0x207 && kind != 0x209 &&
                       kind != 0x400 && kind != 0x401 && kind != 0x402 && length > 500) {
                return; // malformed: the rest of the block is ignored
            }
            offset += 2 + length;
        }
    }

    // number may be any slot except the trailing one, 0 included; anything else throws.
    void readLines(std::uint32_t at, int number) {
        if (number < 0 || number >= static_cast<int>(image_.modules.size()) - 1)
            throw std::runtime_error("Incorrect module index " + std::to_string(number));
        Module& module = image_.modules[number];
        // A file count and a segment count, then a u32 per file, then a start and an end u32 per
        // segment.
        const std::uint16_t files = in_.u16(at);
        const std::uint16_t segments = in_.u16(at + 2);
        const std::uint32_t pairs = at + 4 + files * 4u;
        module.codeStart = in_.u32(pairs) + codeStart();
        // The module's code range runs from the first segment's start to the last segment's end.
        module.codeEnd = in_.u32(pairs + (segments - 1) * 8u + 4) + codeStart();
        // Skips the u16 segment numbers padded to 4 bytes: 1 segment takes 2, rounded to 4; 3 take
        // 6, rounded to 8. Files are then read one after another; the per-file offsets are not
        // consulted.
        std::uint32_t file = pairs + segments * 8u + ((segments * 2u + 3) & ~3u);
        for (std::uint16_t f = 0; f < files; ++f) {
            SourceFile source;
            // A file record: a u16 block count and two more bytes, a u32 line-table offset per
            // block relative to at, a start and end per block, then the name.
            const std::uint16_t blocks = in_.u16(file);
            const std::uint32_t ranges = file + 4 + blocks * 4u;
            source.name = in_.name(ranges + blocks * 8u);
            std::uint32_t next = 0;
            for (std::uint16_t b = 0; b < blocks; ++b) {
                LineBlock block;
                block.start = in_.u32(ranges + b * 8u) + codeStart();
                block.end = in_.u32(ranges + b * 8u + 4) + codeStart();
                const std::uint32_t lines = at + in_.u32(file + 4 + b * 4u);
                // Line table: count at +2, then count u32 addresses, then count u16 line numbers.
                const std::uint16_t count = in_.u16(lines + 2);
                for (std::uint16_t p = 0; p < count; ++p) {
                    block.addresses.push_back(in_.u32(lines + 4 + p * 4u) + codeStart());
                    block.lines.push_back(in_.u16(lines + 4 + count * 4u + p * 2u));
                }
                // Table end: 4 + 6 * count, plus 2 when count is odd; 3 pairs give 22 + 2 = 24.
                // The next file record starts after the furthest table of this file.
                next = std::max(next, lines + 4 + count * 6u + (count % 2 ? 2 : 0));
                source.blocks.push_back(block);
            }
            module.files.push_back(source);
            file = next;
        }
    }

    Bytes in_;
    DebugImage& image_;
    std::vector<Section> sections_;
};

} // namespace

// Each byte is ANDed with 0xDF, folding ASCII lower case onto upper, so "grid" and "GRID" hash
// alike. The size % 4 trailing bytes go into tail last first: "abcdef" gives 0x4600 after 'f',
// then 0x464500 after 'e'. The remaining whole words are read little-endian, XORed into the hash
// and rotated left by 4; tail is XORed in last. An empty name hashes to 0.
std::uint32_t SymbolHash(std::string_view name) {
    std::size_t n = name.size();
    std::uint32_t tail = 0;
    while (n % 4 != 0) {
        tail = (tail | (static_cast<std::uint8_t>(name[n - 1]) & 0xDF)) << 8;
        --n;
    }
    std::uint32_t hash = 0;
    for (std::size_t i = 0; i < n; i += 4) {
        std::uint32_t word = 0;
        for (int b = 3; b >= 0; --b)
            word = word << 8 | static_cast<std::uint8_t>(name[i + b]);
        const std::uint32_t mixed = hash ^ (word & 0xDFDFDFDF);
        hash = mixed << 4 | mixed >> 28;
    }
    return hash ^ tail;
}

void SymbolTable::enter(SymbolEntry entry) {
    // The low 10 bits pick one of the 1024 buckets; inserting at the front lets a later entry of
    // the same name shadow an earlier one.
    std::vector<SymbolEntry>& chain = buckets_[SymbolHash(entry.name) & 0x3FF];
    chain.insert(chain.begin(), std::move(entry)); // newest first
}

const SymbolEntry* SymbolTable::find(std::string_view name) const {
    // The name must match exactly, so names differing only in case share a bucket yet never find
    // each other.
    for (const SymbolEntry& entry : buckets_[SymbolHash(name) & 0x3FF]) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

const SymbolEntry* DebugImage::findSymbol(std::string_view name, int currentModule) const {
    // A positive module number searches that module's local data first, shadowing a global of the
    // same name; modules.at throws for a number with no slot.
    if (currentModule > 0) {
        if (const SymbolEntry* local = modules.at(currentModule).localData.find(name))
            return local;
    }
    return global.find(name);
}

int DebugImage::moduleFromAddress(std::uint32_t address) const {
    // Skips slot 0 and the trailing slot; ranges are half-open and the first match wins.
    for (std::size_t m = 1; m + 1 < modules.size(); ++m) {
        if (modules[m].codeStart <= address && address < modules[m].codeEnd)
            return static_cast<int>(m);
    }
    return 0;
}

const Function* DebugImage::functionFromAddress(int module, std::uint32_t address) const {
    for (const Function& function : modules.at(module).functions) {
        // An exact start matches even a function whose end is not past its start.
        if (address == function.start || (function.start <= address && address < function.end))
            return &function;
    }
    return nullptr;
}

std::uint16_t DebugImage::lineFromAddress(std::uint32_t address) const {
    const int module = moduleFromAddress(address);
    // 0 both for an address outside every module and for one with no exact pair.
    if (!module)
        return 0;
    for (const SourceFile& file : modules[module].files) {
        for (const LineBlock& block : file.blocks) {
            for (std::size_t p = 0; p < block.addresses.size(); ++p) {
                if (block.addresses[p] == address)
                    return block.lines[p];
            }
        }
    }
    return 0;
}

std::optional<std::pair<std::uint16_t, std::uint32_t>> DebugImage::addressFromLine(int module,
                                                                                   int line) const {
    std::optional<std::pair<std::uint16_t, std::uint32_t>> best;
    // Starts above 65535, the greatest distance between two 16-bit lines, so for a requested line
    // in that range the first pair always becomes the best.
    int bestDistance = 70000;
    for (const SourceFile& file : modules.at(module).files) {
        for (const LineBlock& block : file.blocks) {
            for (std::size_t p = 0; p < block.lines.size(); ++p) {
                const int distance = std::abs(line - block.lines[p]);
                // Strictly smaller only: ties keep the pair found first, so asking for 43 with
                // pairs at 42 and 44 yields whichever comes first in file and block order.
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = std::pair(block.lines[p], block.addresses[p]);
                }
                // An exact hit ends this block's scan; later blocks cannot displace it, since
                // nothing beats distance 0.
                if (distance == 0)
                    break;
            }
        }
    }
    return best;
}

DebugImage ReadDebugImage(const std::vector<std::uint8_t>& file, std::uint32_t loadBase) {
    // loadBase must be in place before read(), since every address adds it.
    DebugImage image;
    image.loadBase = loadBase;
    Reader(file, image).read();
    return image;
}

} // namespace toolchain_testing::rules
