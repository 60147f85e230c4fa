// Values as text by their type, the one text every debugger window and the
// batch front end show: integers in decimal, characters as "65 'A'", floating
// point in the C locale, strings quoted with escapes and cut at 50 characters,
// pointers followed one step, arrays of at most 20 elements, structures and
// unions as "{ name: value\n... }", enumerations by name, bit fields by their
// bits. Unreadable memory shows in the text ("<bad address 0x...>"), never
// as a failure. Cost: one read per primitive shown; a structure reads each
// member, an array at most 20 elements.
#pragma once

#include "debugger/eval/value.h"

#include <functional>
#include <string>

namespace scrib::dbg {

struct FormatOptions {
    bool expand = true;            // structures as field lists, else "{ ... } 0x..."
    std::size_t maxLength = 20000; // the text is cut there
};

class ValueFormatter {
public:
    // `functionName` names the function at an address ("" when none).
    ValueFormatter(ReadMemory read, std::function<std::string(std::uint32_t)> functionName);

    // The value's text alone: "5", "{ x: 1\ny: 2\n }".
    std::string text(const Value& value, const FormatOptions& options = {}) const;
    // "EXPRESSION = TEXT" for primitives, "TYPE EXPRESSION = TEXT" for records.
    std::string line(const std::string& expression, const Value& value,
                     const FormatOptions& options = {}) const;

private:
    std::string format(const Value& value, bool expand, int depth) const;
    std::string primitive(const Value& value) const;
    std::string pointer(const Value& value, bool expand, int depth) const;
    std::string array(const Value& value, int depth) const;
    std::string structure(const Value& value, int depth) const;
    std::string enumeration(const Value& value) const;
    std::string bitfield(const Value& value) const;
    // The string at an address, of at most `available` characters: "\"text\"",
    // cut with "..." after 50; `count` gets the characters read.
    std::string string(std::uint32_t address, std::size_t available,
                       std::size_t* count = nullptr) const;
    bool bytes(const Value& value, void* buffer, std::size_t size) const;

    ReadMemory read_;
    std::function<std::string(std::uint32_t)> functionName_;
};

// Floating point as the windows show it: "0.0", "0.5", "100.0", "1e+20".
std::string FloatText(double value);
// A character between single quotes, escaped: "'A'", "'\\t'", "'\\07'".
std::string CharacterText(std::uint8_t c);

} // namespace scrib::dbg
