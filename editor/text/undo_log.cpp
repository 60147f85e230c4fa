/*
 * Stores undo records in a deque capped at kCapacity, dropping the oldest when full. takeLast and
 * truncateAfter assert their preconditions instead of checking them.
 */
#include "editor/text/undo_log.h"

#include <cassert>

namespace scrib {

void UndoLog::push(UndoRecord record) {
    if (records_.size() == kCapacity)
        records_.pop_front();
    records_.push_back(std::move(record));
}

UndoRecord UndoLog::takeLast() {
    assert(!records_.empty());
    UndoRecord record = std::move(records_.back());
    records_.pop_back();
    return record;
}

void UndoLog::truncateAfter(std::size_t keep) {
    assert(keep < records_.size());
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(keep) + 1, records_.end());
}

} // namespace scrib
