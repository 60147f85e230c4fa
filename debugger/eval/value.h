// A value of the debuggee as the evaluator finds it: its type in the type
// table of the image it belongs to (a DLL's values carry the DLL's types), and
// where it is: in memory at an address, or held here (a register variable, the
// result of arithmetic, an address taken with &).
#pragma once

#include "debugger/eval/type_view.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

namespace scrib::dbg {

struct Value {
    TypeView types;
    std::uint16_t type = 0;
    std::optional<std::uint32_t> address;  // in the debuggee; none for a held value
    std::array<std::uint8_t, 8> held{};    // the bytes of a held value
    bool inRegister = false;               // a register variable (held)
    std::optional<std::uint32_t> function; // a function name: its start address

    static Value heldValue(TypeView types, std::uint16_t type, const void* bytes,
                           std::size_t size) {
        Value value{types, type, std::nullopt, {}, false, std::nullopt};
        std::memcpy(value.held.data(), bytes, std::min(size, value.held.size()));
        return value;
    }
};

// Reads debuggee memory: the whole length or false.
using ReadMemory = std::function<bool(std::uint32_t address, void* buffer, std::size_t size)>;

} // namespace scrib::dbg

namespace scrib::dbg {

// A value read as a number: integers (characters, enumerations, bit fields and
// pointers among them) and floating point.
struct Scalar {
    enum class Kind { Signed, Unsigned, Float } kind = Kind::Signed;
    std::uint64_t bits = 0; // an integer's two's complement bits
    double real = 0;
    std::int64_t integer() const { return static_cast<std::int64_t>(bits); }
};

// Nothing for values that are not numbers (records, arrays) and for memory
// that cannot be read.
std::optional<Scalar> ReadScalar(const Value& value, const ReadMemory& read);

} // namespace scrib::dbg
