/*
 * Reads and writes the customised entries of a packed command table. CustomisedAccelerators
 * unpacks each marked word into a StoredAccelerator together with its index, and
 * ApplyStoredAccelerator writes one back at that index.
 */
#include "project/settings/accelerators.h"

namespace scrib {

namespace {

constexpr std::uint32_t kKeyMask = 0xFF;
constexpr int kCommandShift = 8;
constexpr std::uint32_t kCommandMask = 0xFFF;
constexpr int kModifierShift = 20;
constexpr std::uint32_t kModifierMask = 0x1F;

int commandOf(std::uint32_t word) {
    return static_cast<int>(word >> kCommandShift & kCommandMask);
}

int modifiersOf(std::uint32_t word) {
    return static_cast<int>(word >> kModifierShift & kModifierMask);
}

} // namespace

std::vector<StoredAccelerator> CustomisedAccelerators(std::span<const std::uint32_t> table) {
    std::vector<StoredAccelerator> customised;
    // The scan stops at the first word whose command field is zero, even when more words follow
    // it.
    for (std::size_t index = 0; index < table.size() && commandOf(table[index]) != 0; ++index) {
        const std::uint32_t word = table[index];
        // For example, 0x00812341 has the modifier field 0x8, the command 0x123 and the key 0x41,
        // so it is kept.
        if (modifiersOf(word) & kCustomisedModifier)
            customised.push_back({static_cast<int>(index), static_cast<int>(word & kKeyMask),
                                  commandOf(word), modifiersOf(word)});
    }
    return customised;
}

bool ApplyStoredAccelerator(std::span<std::uint32_t> table, const StoredAccelerator& stored) {
    if (stored.index < 0 || static_cast<std::size_t>(stored.index) >= table.size())
        return false;
    std::uint32_t& word = table[static_cast<std::size_t>(stored.index)];
    // The changed mark is always set, and any bits of stored.modifiers above the five-bit field
    // are dropped.
    const auto modifiers =
        (static_cast<std::uint32_t>(stored.modifiers) | kCustomisedModifier) & kModifierMask;
    // Flags above the modifier field (allowed without a document) stay as they are.
    word = (word & ~(kKeyMask | kModifierMask << kModifierShift)) |
           (static_cast<std::uint32_t>(stored.keyCode) & kKeyMask) | modifiers << kModifierShift;
    return true;
}

} // namespace scrib
