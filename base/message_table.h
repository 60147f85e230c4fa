// The messages of every area in one table sorted by number, assembled at compile
// time from the areas' lists (base/message_table.cpp).
#pragma once

#include <cstdint>
#include <span>

namespace scrib {

struct MessageEntry {
    std::uint16_t number;
    const char* text;
};

// Every message, in ascending order of number; each number once.
std::span<const MessageEntry> AllMessages();

} // namespace scrib
