// Customised keys between the command table and the settings. A command-table
// entry is one 32-bit word: key code in bits 0..7, command id in bits 8..19 and
// the modifier field in bits 20..24, whose bit 3 marks an entry the user changed;
// flags above it are the command table's own.
#pragma once

#include "project/settings/ide_settings.h"

#include <cstdint>
#include <span>
#include <vector>

namespace scrib {

inline constexpr int kCustomisedModifier = 0x08;

// The entries the user changed, in table order; the table ends at the first word
// without a command id.
std::vector<StoredAccelerator> CustomisedAccelerators(std::span<const std::uint32_t> table);

// Gives the entry at the stored index the stored key and modifiers, marked as
// changed; the stored command id is not applied. False when the index lies
// outside the table.
bool ApplyStoredAccelerator(std::span<std::uint32_t> table, const StoredAccelerator& stored);

} // namespace scrib
