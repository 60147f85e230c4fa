/*
 * Locates, inside Unicorn's saved processor context, the field that records an exception in
 * flight, and resets it on demand. The constructor snapshots a starting state, then raises a
 * divide error and a general-protection fault from that same state, saving the context after each.
 * It then scans every byte offset for the one 32-bit value that reads -1, 0 and 13 in the three
 * snapshots. clear saves the live context, writes -1 at that offset and restores it.
 */
#include "emulator/core/exception_latch.h"

#include <cstring>
#include <stdexcept>
#include <unicorn/unicorn.h>
#include <vector>

namespace emulator {

namespace {

constexpr std::int32_t kNothingInFlight = -1;
constexpr std::uint32_t kDivideError = 0;
constexpr std::uint32_t kGeneralProtection = 13;

// Saves the live state into `context`, then copies its first uc_context_size bytes.
std::vector<std::uint8_t> bytesOf(uc_struct* uc, uc_context* context) {
    uc_context_save(uc, context);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(context);
    return {bytes, bytes + uc_context_size(uc)};
}

// memcpy allows reads at offsets that are not multiples of four.
std::int32_t intAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    std::int32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

} // namespace

ExceptionLatch::ExceptionLatch(uc_struct* uc,
                               const std::function<std::uint32_t(std::uint32_t)>& raise,
                               std::uint32_t divideError, std::uint32_t protectionFault)
    : uc_(uc) {
    if (uc_context_alloc(uc_, &state_) != UC_ERR_OK)
        throw std::runtime_error("no memory for the processor state");
    uc_context* start = nullptr;
    if (uc_context_alloc(uc_, &start) != UC_ERR_OK)
        throw std::runtime_error("no memory for the processor state");
    const std::vector<std::uint8_t> before = bytesOf(uc_, start);
    const bool divided = raise(divideError) == kDivideError;
    const std::vector<std::uint8_t> afterDivide = bytesOf(uc_, state_);
    uc_context_restore(uc_, start);
    const bool protectedFault = raise(protectionFault) == kGeneralProtection;
    const std::vector<std::uint8_t> afterProtection = bytesOf(uc_, state_);
    uc_context_restore(uc_, start);
    uc_context_free(start);

    // The field holds nothing in flight before, then the vector of each exception.
    std::size_t found = 0;
    // Every byte offset is tried. If either raise stopped with the wrong vector, the loop never
    // runs and found stays 0.
    for (std::size_t offset = 0; divided && protectedFault && offset + 4 <= before.size();
         ++offset) {
        if (intAt(before, offset) == kNothingInFlight &&
            intAt(afterDivide, offset) == static_cast<std::int32_t>(kDivideError) &&
            intAt(afterProtection, offset) == static_cast<std::int32_t>(kGeneralProtection)) {
            offset_ = offset;
            ++found;
        }
    }
    // No match and several matches both fail. The destructor does not run after a throw from a
    // constructor, so state_ is freed here.
    if (found != 1) {
        uc_context_free(state_);
        throw std::runtime_error("this Unicorn library keeps its exception state where the "
                                 "emulator cannot find it");
    }
}

ExceptionLatch::~ExceptionLatch() {
    uc_context_free(state_);
}

void ExceptionLatch::clear() {
    uc_context_save(uc_, state_);
    std::memcpy(reinterpret_cast<std::uint8_t*>(state_) + offset_, &kNothingInFlight,
                sizeof kNothingInFlight);
    uc_context_restore(uc_, state_);
}

} // namespace emulator
