// Bounds-checked reads shared by the CodeView decoders.
#pragma once

#include "emulator/pe/byte_reader.h"

#include <optional>
#include <string>

namespace scrib::cv {

using emulator::pe::ByteReader;

// A name behind its length byte at `at`; moves `at` past it.
inline std::optional<std::string> ReadName(const ByteReader& in, std::size_t& at) {
    const std::optional<std::uint8_t> length = in.u8(at);
    if (!length)
        return std::nullopt;
    const auto bytes = in.slice(at + 1, *length);
    if (!bytes)
        return std::nullopt;
    at += 1 + *length;
    return std::string(bytes->begin(), bytes->end());
}

} // namespace scrib::cv
