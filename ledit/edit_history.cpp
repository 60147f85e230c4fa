/*
 * Keeps the records in one vector split by a cursor, applied_: records before it are done, those
 * after it can be redone, and saved_ holds the cursor value at the last save. takeUndo() and
 * takeRedo() move the cursor over one whole group and return those records for the caller to
 * replay.
 */
#include "ledit/edit_history.h"

#include <algorithm>
#include <cassert>

namespace ledit {

TextPosition EndOfInsert(TextPosition at, std::string_view text) {
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    if (lines == 0)
        return {at.line, at.column + text.size()};
    // Example: "ab\ncd" inserted at {2,5} ends at {3,2}, the length after the last LF; without an
    // LF, "ab" at {2,5} ends at {2,7}.
    return {at.line + lines, text.size() - text.rfind('\n') - 1};
}

void EditHistory::clear() {
    records_.clear();
    applied_ = 0;
    saved_ = 0;
    openGroup_.reset();
    typingOpen_ = false;
}

void EditHistory::record(EditRecord edit, bool typed) {
    if (applied_ < records_.size()) {
        records_.resize(applied_);
        // A save point among the dropped redo records can never be reached again, so it becomes
        // none.
        if (saved_ && *saved_ > applied_)
            saved_.reset();
        typingOpen_ = false;
    }
    // Merging stops at the saved point, so undo can still return exactly to the saved text.
    if (typed && typingOpen_ && !records_.empty() && saved_ != applied_) {
        EditRecord& last = records_.back();
        if (last.removed.empty() && edit.removed.empty() &&
            EndOfInsert(last.at, last.inserted) == edit.at &&
            edit.inserted.find('\n') == std::string::npos) {
            last.inserted += edit.inserted;
            last.after = edit.after;
            return;
        }
    }
    edit.group = openGroup_ ? *openGroup_ : nextGroup_++;
    records_.push_back(std::move(edit));
    ++applied_;
    typingOpen_ = typed;
}

void EditHistory::beginGroup() {
    assert(!openGroup_);
    openGroup_ = nextGroup_++;
    typingOpen_ = false;
}

void EditHistory::endGroup() {
    assert(openGroup_);
    openGroup_.reset();
}

std::span<const EditRecord> EditHistory::takeUndo() {
    assert(canUndo());
    typingOpen_ = false;
    const std::size_t end = applied_;
    const std::uint64_t group = records_[applied_ - 1].group;
    while (applied_ > 0 && records_[applied_ - 1].group == group)
        --applied_;
    return std::span(records_).subspan(applied_, end - applied_);
}

std::span<const EditRecord> EditHistory::takeRedo() {
    assert(canRedo());
    typingOpen_ = false;
    const std::size_t start = applied_;
    const std::uint64_t group = records_[applied_].group;
    while (applied_ < records_.size() && records_[applied_].group == group)
        ++applied_;
    return std::span(records_).subspan(start, applied_ - start);
}

} // namespace ledit
