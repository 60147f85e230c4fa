// The undo and redo records of an LEdit control, and where the text was last
// saved. Each record says what one edit removed and inserted at a position;
// records of one group (a Replace All) are undone together, and characters
// typed one after another merge into one record until typing is interrupted.
#pragma once

#include "ledit/text_store.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ledit {

struct Selection {
    TextPosition anchor;
    TextPosition caret;

    bool empty() const { return anchor == caret; }
    TextPosition start() const { return std::min(anchor, caret); }
    TextPosition end() const { return std::max(anchor, caret); }
    bool operator==(const Selection&) const = default;
};

struct EditRecord {
    TextPosition at;
    std::string removed;  // lines separated by LF
    std::string inserted; // lines separated by LF
    Selection before;
    Selection after;
    std::uint64_t group = 0;
};

// The end of `text` (lines separated by LF) inserted at `at`.
TextPosition EndOfInsert(TextPosition at, std::string_view text);

class EditHistory {
public:
    // Forgets every record; the text as it is counts as saved.
    void clear();
    // Adds an edit, dropping what could have been redone. A typed character
    // joins the previous record while typing goes on at its end.
    void record(EditRecord edit, bool typed);
    // Typing is interrupted: the next typed character starts a record of its own.
    void interruptTyping() { typingOpen_ = false; }

    // Edits recorded between these calls form one group.
    void beginGroup();
    void endGroup();

    bool canUndo() const { return applied_ > 0; }
    bool canRedo() const { return applied_ < records_.size(); }
    // The records to undo, in the order they were made (undo them last first).
    std::span<const EditRecord> takeUndo();
    // The records to redo, in the order they were made.
    std::span<const EditRecord> takeRedo();

    void markSaved() { saved_ = applied_; }
    // False as soon as the text differs from the saved one by any recorded edit.
    bool atSavedPoint() const { return saved_ == applied_; }

private:
    std::vector<EditRecord> records_;
    std::size_t applied_ = 0;
    std::optional<std::size_t> saved_ = 0;
    std::uint64_t nextGroup_ = 1;
    std::optional<std::uint64_t> openGroup_;
    bool typingOpen_ = false;
};

} // namespace ledit
