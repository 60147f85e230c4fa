/*
 * Implements scanf-style parsing over a ScanInput by walking the format. Whitespace in the format
 * skips input whitespace, and other literal characters must match the input exactly. Each
 * conversion reads its characters through a Counted wrapper and converts them with the C library.
 * The result is stored through the next guest pointer taken from VarArgs. Counted keeps the
 * consumed-character total that %n reports and relays the single character of pushback that
 * ScanInput allows. The caller gets the number of fields assigned, or -1 when input ran out before
 * anything was converted.
 */
#include "emulator/api/crt_scan.h"

#include "emulator/core/guest_memory.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace emulator::api {

namespace {

// Long is 32 bits, so integers store it as they store Int. For floating-point conversions, Long
// and LongDouble both select an 8-byte double.
enum class Size { Char, Short, Int, Long, LongLong, LongDouble };

// Counts what it takes, for %n.
class Counted {
public:
    explicit Counted(ScanInput& input) : input_(input) {}
    // Only real characters are counted, never the end marker. The last one is remembered so that
    // unget can undo exactly one get.
    int get() {
        const int c = input_.get();
        if (c >= 0)
            ++count_;
        last_ = c;
        return c;
    }
    void unget() {
        // unget after the end of input, or a second unget in a row, does nothing; the count never
        // drops below what was really taken.
        if (last_ >= 0) {
            input_.unget();
            --count_;
            last_ = -1;
        }
    }
    // Since peek is a get followed by an unget, it leaves the count unchanged.
    int peek() {
        const int c = get();
        unget();
        return c;
    }
    std::uint32_t count() const { return count_; }

private:
    ScanInput& input_;
    std::uint32_t count_ = 0;
    int last_ = -1;
};

// Reads until a non-space or the end of input, then pushes back whatever stopped it.
void skipSpace(Counted& in) {
    int c;
    while ((c = in.get()) >= 0 && std::isspace(c)) {
    }
    in.unget();
}

// The value is truncated to the target width: 8 bits for Char, 16 for Short, 64 for LongLong and
// 32 for everything else.
void storeInteger(GuestMemory& memory, std::uint32_t address, Size size, std::uint64_t value) {
    switch (size) {
    case Size::Char:
        memory.write8(address, static_cast<std::uint8_t>(value));
        break;
    case Size::Short:
        memory.write16(address, static_cast<std::uint16_t>(value));
        break;
    case Size::LongLong:
        memory.write64(address, value);
        break;
    default:
        memory.write32(address, static_cast<std::uint32_t>(value));
        break;
    }
}

// Reads the characters of an integer in `base` (0: decided by its prefix).
bool scanInteger(Counted& in, std::size_t width, int base, std::string& digits, int& usedBase) {
    // taken counts characters against width, and a width of npos is unlimited.
    std::size_t taken = 0;
    int c = in.get();
    if ((c == '+' || c == '-') && taken < width) {
        digits.push_back(static_cast<char>(c));
        ++taken;
        c = in.get();
    }
    // With base 0 or 16, a leading 0 is taken; an x after it selects base 16, and otherwise base 0
    // becomes 8. For %i, "0x1A" reads in base 16 and "017" in base 8.
    if ((base == 0 || base == 16) && c == '0' && taken < width) {
        digits.push_back('0');
        ++taken;
        c = in.get();
        if ((c == 'x' || c == 'X') && taken < width) {
            digits.push_back(static_cast<char>(c));
            ++taken;
            base = 16;
            c = in.get();
        } else if (base == 0) {
            base = 8;
        }
    }
    if (base == 0)
        base = 10;
    usedBase = base;
    // Stops at the first character not valid in the base, or when the width is used up.
    while (c >= 0 && taken < width) {
        const bool valid = base == 16  ? std::isxdigit(c) != 0
                           : base == 8 ? (c >= '0' && c <= '7')
                                       : std::isdigit(c) != 0;
        if (!valid)
            break;
        digits.push_back(static_cast<char>(c));
        ++taken;
        c = in.get();
    }
    // Returns the character that ended the field to the input.
    in.unget();
    // A lone "0x" is the number 0 followed by the 'x'.
    const std::string body = digits.substr(digits[0] == '+' || digits[0] == '-' ? 1 : 0);
    // Fails when only a sign, or nothing at all, was read.
    return !body.empty() && body != "0x" && body != "0X";
}

bool scanFloat(Counted& in, std::size_t width, std::string& text) {
    std::size_t taken = 0;
    const auto take = [&](int c) {
        text.push_back(static_cast<char>(c));
        ++taken;
    };
    int c = in.get();
    if ((c == '+' || c == '-') && taken < width) {
        take(c);
        c = in.get();
    }
    bool digits = false;
    while (c >= 0 && std::isdigit(c) && taken < width) {
        take(c);
        digits = true;
        c = in.get();
    }
    if (c == '.' && taken < width) {
        take(c);
        c = in.get();
        while (c >= 0 && std::isdigit(c) && taken < width) {
            take(c);
            digits = true;
            c = in.get();
        }
    }
    // An exponent is only taken after at least one mantissa digit: "1e5" reads as 100000, while
    // "e5" fails.
    if (digits && (c == 'e' || c == 'E') && taken < width) {
        take(c);
        c = in.get();
        if ((c == '+' || c == '-') && taken < width) {
            take(c);
            c = in.get();
        }
        while (c >= 0 && std::isdigit(c) && taken < width) {
            take(c);
            c = in.get();
        }
    }
    in.unget();
    // Success needs a mantissa digit, so "." or "+" alone is a matching failure.
    return digits;
}

} // namespace

int ScanCrt(GuestMemory& memory, const std::string& format, ScanInput& input, VarArgs& arguments) {
    Counted in(input);
    int assigned = 0;
    // converted becomes true after the first conversion that reads input. It decides whether
    // running out of input returns -1 or the count so far.
    bool converted = false;
    std::size_t i = 0;
    while (i < format.size()) {
        const auto f = static_cast<unsigned char>(format[i]);
        // Any run of format whitespace matches any amount of input whitespace, including none.
        if (std::isspace(f)) {
            skipSpace(in);
            ++i;
            continue;
        }
        // A literal character, or "%%", must match one input character; for "%%", input whitespace
        // is skipped first.
        if (f != '%' || (i + 1 < format.size() && format[i + 1] == '%')) {
            if (f == '%') {
                skipSpace(in);
                ++i;
            }
            const int c = in.get();
            if (c != format[i]) {
                in.unget();
                // A mismatch stops the scan. The end of input before any conversion returns -1,
                // and any other stop returns the count assigned so far.
                return c < 0 && !converted ? -1 : assigned;
            }
            ++i;
            continue;
        }
        ++i;
        bool suppress = false;
        // With *, the field is read and checked, but no pointer is taken and assigned does not
        // grow.
        if (i < format.size() && format[i] == '*') {
            suppress = true;
            ++i;
        }
        std::size_t width = 0;
        // A width of 0 means no limit.
        while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
            width = width * 10 + static_cast<std::size_t>(format[i++] - '0');
        Size size = Size::Int;
        bool wide = false;
        if (format.compare(i, 3, "I64") == 0) {
            size = Size::LongLong;
            i += 3;
        } else if (format.compare(i, 2, "ll") == 0) {
            size = Size::LongLong;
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
            // 'l' selects a double for floating-point conversions and UTF-16 storage for %s, %c
            // and %[.
            case 'l':
                size = Size::Long;
                wide = true;
                ++i;
                break;
            case 'L':
                size = Size::LongDouble;
                ++i;
                break;
            case 'j':
                size = Size::LongLong;
                ++i;
                break;
            case 'z':
            case 't':
                ++i;
                break;
            default:
                break;
            }
        }
        // A format that ends after a size prefix stops scanning.
        if (i >= format.size())
            break;
        const char conversion = format[i++];
        const std::size_t limit = width ? width : std::string::npos;

        // %n reads no input, does not count toward assigned and does not set converted; it stores
        // the number of characters consumed so far.
        if (conversion == 'n') {
            if (!suppress)
                storeInteger(memory, arguments.next32(), size, in.count());
            continue;
        }
        // Every conversion except %c and %[ skips leading whitespace first.
        if (conversion != 'c' && conversion != '[')
            skipSpace(in);
        if (in.peek() < 0)
            return converted ? assigned : -1;

        switch (conversion) {
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
        case 'p': {
            // d and u use base 10, i decides by prefix, o uses 8, and x, X and p use 16.
            const int base = conversion == 'd' || conversion == 'u' ? 10
                             : conversion == 'i'                    ? 0
                             : conversion == 'o'                    ? 8
                                                                    : 16;
            std::string digits;
            int usedBase = base;
            if (!scanInteger(in, limit, base, digits, usedBase))
                return assigned;
            // Negative text is parsed with strtoll and kept as its two's-complement bits, so "-1"
            // stored with %hhd writes 0xFF.
            const std::uint64_t value =
                digits[0] == '-'
                    ? static_cast<std::uint64_t>(std::strtoll(digits.c_str(), nullptr, usedBase))
                    : std::strtoull(digits.c_str(), nullptr, usedBase);
            if (!suppress) {
                // %p always stores 32 bits, whatever size prefix came with it.
                storeInteger(memory, arguments.next32(), conversion == 'p' ? Size::Int : size,
                             value);
                ++assigned;
            }
            break;
        }
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A': {
            std::string text;
            if (!scanFloat(in, limit, text))
                return assigned;
            const double value = std::strtod(text.c_str(), nullptr);
            if (!suppress) {
                const std::uint32_t address = arguments.next32();
                // With l or L, an 8-byte double is written; otherwise the value is narrowed to a
                // 4-byte float.
                if (size == Size::Long || size == Size::LongDouble)
                    memory.writeDouble(address, value);
                else {
                    const float narrow = static_cast<float>(value);
                    memory.write(address, &narrow, 4);
                }
                ++assigned;
            }
            break;
        }
        case 's':
        case 'c':
        case '[': {
            // The scan set of %[, or what %s and %c accept.
            bool set[256] = {};
            if (conversion == '[') {
                bool negate = false;
                if (i < format.size() && format[i] == '^') {
                    negate = true;
                    ++i;
                }
                std::size_t first = i;
                // A ']' right after '[' or "[^" is a member, not the end, so "%[]a]" accepts ']'
                // and 'a'.
                while (i < format.size() && (format[i] != ']' || i == first)) {
                    const auto lo = static_cast<unsigned char>(format[i]);
                    // "a-z" marks every byte from 'a' to 'z' inclusive; a '-' just before ']' is
                    // an ordinary member.
                    if (i + 2 < format.size() && format[i + 1] == '-' && format[i + 2] != ']') {
                        const auto hi = static_cast<unsigned char>(format[i + 2]);
                        for (unsigned c = lo; c <= hi; ++c)
                            set[c] = true;
                        i += 3;
                    } else {
                        set[lo] = true;
                        ++i;
                    }
                }
                // Steps past the ']'. If the format ended without one, i goes past the end and the
                // outer loop stops.
                ++i; // the ']'
                if (negate) {
                    for (bool& member : set)
                        member = !member;
                }
            } else {
                // %s accepts any byte that is not whitespace, and %c accepts every byte.
                for (int c = 0; c < 256; ++c)
                    set[c] = conversion == 'c' || !std::isspace(c);
            }
            // %c takes at most its width, or 1 character; %s and %[ take up to the width, or
            // without limit.
            const std::size_t most = conversion == 'c' ? (width ? width : 1) : limit;
            std::string text;
            int c;
            while (text.size() < most && (c = in.get()) >= 0) {
                // The first byte outside the set is pushed back and ends the field.
                if (!set[c]) {
                    in.unget();
                    break;
                }
                text.push_back(static_cast<char>(c));
            }
            // An empty field is a matching failure and stops the scan.
            if (text.empty() || (conversion == 'c' && text.size() < most && text.empty()))
                return assigned;
            if (!suppress) {
                const std::uint32_t address = arguments.next32();
                // Each byte is widened to one UTF-16 unit with no code-page conversion. %s and %[
                // get a zero terminator, and %c does not.
                if (wide) {
                    std::u16string units(text.begin(), text.end());
                    if (conversion != 'c')
                        units.push_back(0);
                    memory.write(address, units.data(),
                                 static_cast<std::uint32_t>(units.size() * 2));
                } else {
                    // Narrow %c writes exactly the bytes read, with no terminator.
                    if (conversion != 'c')
                        text.push_back('\0');
                    memory.write(address, text.data(), static_cast<std::uint32_t>(text.size()));
                }
                ++assigned;
            }
            break;
        }
        default:
            // An unknown conversion ends the scan.
            return assigned;
        }
        // Set after any input-reading conversion, including suppressed ones.
        converted = true;
    }
    return assigned;
}

} // namespace emulator::api
