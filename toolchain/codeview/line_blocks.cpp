/*
 * Turns DWARF line rows into CodeView sstSrcModule line data. BuildFileLines sorts the statement
 * and end-of-sequence rows by address and gives each row the span up to the next row's address. It
 * merges spans that continue the same file and line and groups the pairs per file, in first-seen
 * order. SourceModuleSubsection then writes those groups as little-endian bytes, with placeholder
 * offsets that are patched once each block's position is known.
 */
#include "toolchain/codeview/line_blocks.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

namespace toolchain::cv {

namespace {

// order is the row's position among the kept rows.
struct Event {
    std::uint64_t address;
    bool sequenceEnd;
    std::uint32_t file, line;
    std::size_t order;
};

// Little-endian byte writer that can back-patch 32-bit fields.
class Bytes {
public:
    void u16(std::uint16_t value) {
        out_.push_back(static_cast<std::uint8_t>(value));
        out_.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void u32(std::uint32_t value) {
        u16(static_cast<std::uint16_t>(value));
        u16(static_cast<std::uint16_t>(value >> 16));
    }
    // Length-prefixed name, cut to 255 bytes so the length fits in its one byte.
    void name(const std::string& text) {
        const std::size_t length = std::min<std::size_t>(text.size(), 255);
        out_.push_back(static_cast<std::uint8_t>(length));
        out_.insert(out_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
    }
    void align4() {
        while (out_.size() % 4)
            out_.push_back(0);
    }
    std::size_t size() const { return out_.size(); }
    void patch32(std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out_[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    std::vector<std::uint8_t> take() { return std::move(out_); }

private:
    std::vector<std::uint8_t> out_;
};

} // namespace

std::vector<FileLines> BuildFileLines(const dwarf::LineTable& table, std::uint64_t codeBase,
                                      std::uint64_t codeBegin, std::uint64_t codeEnd) {
    std::vector<Event> events;
    for (const dwarf::LineRow& row : table.rows) {
        // Non-statement rows are dropped; end rows are kept because they close the last span of a
        // sequence.
        if (row.endSequence || row.isStatement)
            events.push_back({row.address, row.endSequence, row.file, row.line, events.size()});
    }
    // By address; a sequence that ends where another begins ends first.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        if (a.address != b.address)
            return a.address < b.address;
        return a.sequenceEnd && !b.sequenceEnd;
    });

    std::vector<FileLines> files;
    std::map<std::uint32_t, std::size_t> fileSlot;
    struct Committed {
        std::uint32_t file, line;
        std::uint64_t end;
    };
    std::optional<Committed> last;
    auto commit = [&](const Event& pair, std::uint64_t end) {
        // Lines above 65535 are dropped, since pairs store 16-bit lines.
        if (pair.line == 0 || pair.line > std::numeric_limits<std::uint16_t>::max() ||
            pair.address < codeBegin || pair.address >= codeEnd)
            return;
        end = std::min(end, codeEnd);
        if (last && last->file == pair.file && last->line == pair.line &&
            last->end == pair.address) {
            FileLines& lines = files[fileSlot[pair.file]];
            lines.end = std::max(lines.end, static_cast<std::uint32_t>(end - codeBase));
            last->end = end;
            return;
        }
        // Each file's block is created with its first pair, and its start is that pair's offset.
        auto [slot, added] = fileSlot.emplace(pair.file, files.size());
        if (added)
            files.push_back({table.files.at(pair.file),
                             {},
                             static_cast<std::uint32_t>(pair.address - codeBase),
                             0});
        FileLines& lines = files[slot->second];
        lines.pairs.push_back({static_cast<std::uint32_t>(pair.address - codeBase),
                               static_cast<std::uint16_t>(pair.line)});
        lines.start = std::min(lines.start, static_cast<std::uint32_t>(pair.address - codeBase));
        lines.end = std::max(lines.end, static_cast<std::uint32_t>(end - codeBase));
        last = Committed{pair.file, pair.line, end};
    };

    const Event* open = nullptr;
    for (const Event& event : events) {
        // A row is committed only when a later address arrives, so its span's end is known;
        // several rows at one address replace each other in open.
        if (open && event.address > open->address)
            commit(*open, event.address);
        if (event.sequenceEnd) {
            open = nullptr;
            // Clearing last keeps a new sequence from merging with the previous one.
            last.reset();
        } else {
            open = &event; // at one address the last row wins
        }
    }
    return files;
}

std::vector<std::uint8_t> SourceModuleSubsection(const std::vector<FileLines>& files,
                                                 std::uint16_t segment, std::uint32_t start,
                                                 std::uint32_t end) {
    Bytes out;
    // Header: the file count and a segment count of 1.
    out.u16(static_cast<std::uint16_t>(files.size()));
    out.u16(1);
    // Offsets of the per-file blocks from the subsection start, patched below.
    const std::size_t fileOffsets = out.size();
    for (std::size_t i = 0; i < files.size(); ++i)
        out.u32(0);
    out.u32(start);
    out.u32(end);
    out.u16(segment);
    out.align4();
    for (std::size_t i = 0; i < files.size(); ++i) {
        const FileLines& file = files[i];
        out.patch32(fileOffsets + 4 * i, static_cast<std::uint32_t>(out.size()));
        // Per file: one segment, padding, the offset of its line block, the range it covers and
        // its name.
        out.u16(1);
        out.u16(0);
        const std::size_t blockOffset = out.size();
        out.u32(0);
        out.u32(file.start);
        out.u32(file.end);
        out.name(file.name);
        out.align4();
        out.patch32(blockOffset, static_cast<std::uint32_t>(out.size()));
        // The pair count field is 16 bits, so pairs past 65535 are dropped; all offsets are
        // written before all lines.
        const std::size_t count =
            std::min<std::size_t>(file.pairs.size(), std::numeric_limits<std::uint16_t>::max());
        out.u16(segment);
        out.u16(static_cast<std::uint16_t>(count));
        for (std::size_t p = 0; p < count; ++p)
            out.u32(file.pairs[p].offset);
        for (std::size_t p = 0; p < count; ++p)
            out.u16(file.pairs[p].line);
        out.align4();
    }
    return out.take();
}

} // namespace toolchain::cv
