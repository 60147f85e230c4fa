// Debuggee memory as the rows of the memory window: " %6X " with the row's
// address, "%02x " per byte, then the bytes as characters (codes below 32 and
// above 126 as ".").
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace scrib::dbg {

std::vector<std::string> MemoryRows(std::uint32_t address, std::span<const std::uint8_t> bytes,
                                    std::size_t bytesPerRow = 16);

} // namespace scrib::dbg
