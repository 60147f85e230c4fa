/*
 * Implements printf-style formatting for the emulated program by walking the format string. For
 * each conversion it parses flags, width, precision and size prefix, then pulls the matching
 * argument from a VarArgs cursor. It rebuilds a single-conversion spec and hands that to the
 * host's snprintf. VarArgs only moves forward through guest stack slots, so arguments must be
 * taken exactly in format order, with any * width or precision ahead of its value. Strings and
 * wide characters are read from guest memory and narrowed to the ANSI code page.
 */
#include "emulator/api/crt_format.h"

#include "emulator/api/code_page.h"
#include "emulator/core/guest_memory.h"

#include <cstdio>
#include <cstring>

namespace emulator::api {

// Each 32-bit argument takes one 4-byte slot.
std::uint32_t VarArgs::next32() {
    const std::uint32_t value = memory_.read32(address_);
    address_ += 4;
    return value;
}

// 64-bit integers take two slots, 8 bytes.
std::uint64_t VarArgs::next64() {
    const std::uint64_t value = memory_.read64(address_);
    address_ += 8;
    return value;
}

// Doubles also take 8 bytes; a float argument arrives already promoted to double.
double VarArgs::nextDouble() {
    const double value = memory_.readDouble(address_);
    address_ += 8;
    return value;
}

namespace {

enum class Size { Char, Short, Int, Long64, Wide };

// Measures the output first with a null buffer, then formats into a string one byte longer for the
// terminator and trims that byte. A zero or negative length yields an empty string.
template <typename... T> std::string hostFormat(const std::string& spec, T... values) {
    const int length = std::snprintf(nullptr, 0, spec.c_str(), values...);
    if (length <= 0)
        return {};
    std::string out(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(out.data(), out.size(), spec.c_str(), values...);
    out.resize(static_cast<std::size_t>(length));
    return out;
}

} // namespace

std::string FormatCrt(GuestMemory& memory, const std::string& format, VarArgs& arguments) {
    std::string out;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c != '%') {
            out.push_back(c);
            ++i;
            continue;
        }
        // start marks the '%' so that an unfinished or unknown conversion can be copied out as it
        // stands.
        const std::size_t start = i++;
        std::string flags;
        while (i < format.size() && std::strchr("-+ #0", format[i]))
            flags.push_back(format[i++]);
        // Width and precision, either of which may come from the arguments.
        std::string width, precision;
        bool hasPrecision = false;
        if (i < format.size() && format[i] == '*') {
            // A negative * width means left-justify with its magnitude: -5 becomes the '-' flag
            // and width 5.
            const auto value = static_cast<std::int32_t>(arguments.next32());
            if (value < 0)
                flags.push_back('-');
            // The negation is done in 64 bits, so INT32_MIN does not overflow.
            width = std::to_string(value < 0 ? -static_cast<std::int64_t>(value) : value);
            ++i;
        } else {
            while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
                width.push_back(format[i++]);
        }
        if (i < format.size() && format[i] == '.') {
            hasPrecision = true;
            ++i;
            if (i < format.size() && format[i] == '*') {
                // A negative * precision counts as no precision at all.
                const auto value = static_cast<std::int32_t>(arguments.next32());
                if (value >= 0)
                    precision = std::to_string(value);
                else
                    hasPrecision = false;
                ++i;
            } else {
                while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
                    precision.push_back(format[i++]);
                // A lone '.' means precision 0, as in C.
                if (precision.empty())
                    precision = "0";
            }
        }
        Size size = Size::Int;
        bool wide = false;
        // Prefixes are tried longest first, so "I64" is not read as 'I' and "ll" is not read as
        // 'l'. "I32" is accepted and leaves the size at Int.
        if (format.compare(i, 3, "I64") == 0) {
            size = Size::Long64;
            i += 3;
        } else if (format.compare(i, 3, "I32") == 0) {
            i += 3;
        } else if (format.compare(i, 2, "ll") == 0) {
            size = Size::Long64;
            i += 2;
        } else if (format.compare(i, 2, "hh") == 0) {
            size = Size::Char;
            i += 2;
        } else if (i < format.size()) {
            switch (format[i]) {
            case 'h':
                size = Size::Short;
                ++i;
                break;
            case 'l':
            case 'w':
                wide = true; // long is 32 bits; for %s and %c it means wide
                ++i;
                break;
            case 'j':
                size = Size::Long64;
                ++i;
                break;
            case 'I':
            case 'z':
            case 't':
            case 'L':
                ++i; // 32-bit sizes, and long double is a double
                break;
            default:
                break;
            }
        }
        // A format that ends inside a conversion is copied verbatim from its '%'.
        if (i >= format.size()) {
            out.append(format, start, std::string::npos);
            break;
        }
        const char conversion = format[i++];
        // spec holds everything but the size prefix and the conversion letter. Each case appends
        // the host's own length modifier.
        const std::string spec =
            "%" + flags + width + (hasPrecision ? "." + precision : std::string());
        switch (conversion) {
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            const bool isSigned = conversion == 'd' || conversion == 'i';
            // 64-bit values are formatted as host long long; all signed ones use "lld", so %I64i
            // prints like %I64d.
            if (size == Size::Long64) {
                const std::uint64_t value = arguments.next64();
                out += isSigned ? hostFormat(spec + "lld", static_cast<long long>(value))
                                : hostFormat(spec + "ll" + conversion,
                                             static_cast<unsigned long long>(value));
                break;
            }
            std::uint32_t value = arguments.next32();
            // h and hh truncate the 32-bit slot, sign-extending for d and i. For example, 0x1FFFF
            // prints as -1 with %hd and as 65535 with %hu.
            if (size == Size::Short)
                value = isSigned ? static_cast<std::uint32_t>(static_cast<std::int16_t>(value))
                                 : value & 0xFFFF;
            else if (size == Size::Char)
                value = isSigned ? static_cast<std::uint32_t>(static_cast<std::int8_t>(value))
                                 : value & 0xFF;
            out += isSigned ? hostFormat(spec + "d", static_cast<int>(value))
                            : hostFormat(spec + conversion, static_cast<unsigned>(value));
            break;
        }
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            out += hostFormat(spec + conversion, arguments.nextDouble());
            break;
        case 'c':
        case 'C': {
            const std::uint32_t value = arguments.next32();
            char byte = static_cast<char>(value);
            // A wide character is narrowed to the ANSI code page before it is printed as one byte.
            if (wide || conversion == 'C')
                byte = FromWide(std::u16string(1, static_cast<char16_t>(value)))[0];
            out += hostFormat(spec + "c", byte);
            break;
        }
        case 's':
        case 'S': {
            const std::uint32_t address = arguments.next32();
            // Without a precision, a narrow string is read at most 1u << 20 bytes.
            std::string text;
            if (!address) {
                // A null pointer prints "(null)" instead of reading from address 0.
                text = "(null)";
            } else if (wide || conversion == 'S') {
                // For wide strings, the precision limits how many UTF-16 units are read before
                // narrowing.
                const std::size_t limit = hasPrecision ? std::stoul(precision) : std::string::npos;
                text = FromWide(memory.readWideString(address, limit));
            } else {
                // With a precision the string need not end within it.
                text = memory.readString(address, hasPrecision ? std::stoul(precision) : 1u << 20);
            }
            // The precision stays in spec, so the host also cuts the text to that length.
            out += hostFormat(spec + "s", text.c_str());
            break;
        }
        case 'p':
            // %p prints the 32-bit pointer as eight uppercase hex digits; any parsed precision is
            // dropped.
            out += hostFormat("%" + flags + width + "08X", arguments.next32());
            break;
        case 'n': {
            const std::uint32_t address = arguments.next32();
            // %n stores the output length so far: 16 bits with h, 32 bits otherwise. It consumes a
            // pointer but prints nothing.
            if (size == Size::Short)
                memory.write16(address, static_cast<std::uint16_t>(out.size()));
            else
                memory.write32(address, static_cast<std::uint32_t>(out.size()));
            break;
        }
        // "%%" emits one '%'; any flags or width before it are ignored.
        case '%':
            out.push_back('%');
            break;
        default:
            // An unknown conversion is written as it stands.
            out.append(format, start, i - start);
            break;
        }
    }
    return out;
}

} // namespace emulator::api
