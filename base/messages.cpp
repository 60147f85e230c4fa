#include "base/messages.h"

#include "base/message_table.h"

#include <algorithm>

namespace scrib {

std::string_view MessageText(MessageId id) {
    const std::span<const MessageEntry> table = AllMessages();
    const auto entry = std::ranges::lower_bound(table, id.number(), {}, &MessageEntry::number);
    if (!id || entry == table.end() || entry->number != id.number())
        return {};
    return entry->text;
}

} // namespace scrib
