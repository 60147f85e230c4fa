// The key customisation's changes to the command table, apart from its dialog.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace scrib {

// A menu item's text as a command's name: without '&' and without the key text
// after a tab ("&Save\tCtrl+S" is "Save").
std::string CommandNameOf(std::string_view menuText);

// Binds `key` with the modifier `flags` to `command`: the command's entry that
// has a key (else its first entry) takes them, marked customised; its other
// flags (allowed without a document) stay. False when no entry has the command.
bool BindKey(std::span<std::uint32_t> entries, int command, int key, unsigned flags);

} // namespace scrib
