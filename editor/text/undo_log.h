// The program's undo history: the editor input events and commands that changed
// a text or moved a caret, newest last, at most 255 of them.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace scrib {

// What a record stands for: the window message of the action, or a private kind.
enum class UndoKind : std::uint32_t {
    KeyDown = 0x0100,
    Char = 0x0102,
    Command = 0x0111,
    VScroll = 0x0115,
    LButtonDown = 0x0201,
    RButtonDown = 0x0204,
    Overwritten = 0x81,     // a character replaced in overwrite mode
    LinesReplaced = 0x82,   // lines rewritten by a line-block operation
    ReplaceAllStep = 0x402, // one plain replacement of a series
    SingleReplacement = 0x403,
    ReplaceSeries = 0x404, // closes a series of replacements
};

struct UndoRecord {
    std::uint32_t viewId = 0;
    UndoKind kind = UndoKind::Command;
    std::uint32_t wParam = 0; // key code, character or command id
    std::int64_t lParam = 0;  // repeat count, number of characters, ...
    // Caret position before the action: line number from 1 and screen column.
    int line = 0;
    int column = 0;
    // Where the record's text was taken from (a cut block's start).
    int atLine = 0;
    int atColumn = 0;
    // Owned text: the cut, deleted or overwritten characters, an inserted
    // completion, the blanks a closing brace took away, the texts of a replacement.
    std::string text;
    // LinesReplaced: the number and old text of every line the operation changed.
    std::vector<std::pair<int, std::string>> lines;
};

class UndoLog {
public:
    static constexpr std::size_t kCapacity = 255;

    // Appends; when the log is full the oldest record goes.
    void push(UndoRecord record);
    bool empty() const { return records_.empty(); }
    std::size_t size() const { return records_.size(); }
    // Oldest first.
    const UndoRecord& at(std::size_t index) const {
        assert(index < records_.size());
        return records_[index];
    }
    UndoRecord& last() {
        assert(!records_.empty());
        return records_.back();
    }
    UndoRecord takeLast();
    // Removes the records after index `keep` (which stays).
    void truncateAfter(std::size_t keep);
    void clear() { records_.clear(); }

private:
    std::deque<UndoRecord> records_;
};

} // namespace scrib
