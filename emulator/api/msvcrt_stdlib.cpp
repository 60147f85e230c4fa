// msvcrt: number conversions, qsort and bsearch, rand, the environment,
// multibyte characters, the locale, and threads started by the run-time.
#include "emulator/api/crt_errno.h"
#include "emulator/api/crt_state.h"
#include "emulator/api/guest_heap.h"
#include "emulator/api/kernel32_state.h"
#include "emulator/api/libraries.h"
#include "emulator/core/process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace emulator::api {

namespace {

// --- conversions

// Parses with the host's function, on a copy of the program's string, and gives
// the end position back as an address in the program.
template <typename T, typename Parse>
T parse(ApiCall& call, Parse function, std::uint32_t endAddressSlot, std::uint32_t text, int base) {
    const std::string copy = call.memory().readString(text);
    char* end = nullptr;
    // errno is cleared first so that only an overflow found by this parse becomes the program's
    // ERANGE, not a value left over from earlier host calls.
    errno = 0;
    const T value = function(copy.c_str(), &end, base);
    if (errno == ERANGE)
        SetErrno(call, kCrtErange);
    // A zero end slot means the program passed no end pointer. The copy keeps the same byte
    // offsets as the program's string, so for "  42x" at 0x1000 the host stops at offset 4 and
    // 0x1004 is written.
    if (endAddressSlot)
        call.memory().write32(endAddressSlot,
                              text + static_cast<std::uint32_t>(end - copy.c_str()));
    return value;
}

// strtol with 32-bit longs: out of range gives LONG_MIN or LONG_MAX and ERANGE.
void strtol_(ApiCall& call) {
    // The text is parsed as 64 bits and then checked against the 32-bit range. For "3000000000"
    // the value exceeds 0x7FFFFFFF, so the result is 0x7FFFFFFF; for "-3000000000" it is
    // 0x80000000.
    const long long value =
        parse<long long>(call, std::strtoll, call.arg(1), call.arg(0), call.intArg(2));
    if (value > 0x7FFFFFFFLL || value < -0x80000000LL) {
        SetErrno(call, kCrtErange);
        call.setResult(value > 0 ? 0x7FFFFFFF : 0x80000000);
        return;
    }
    // In range, the low 32 bits are the two's-complement form of the value, so "-5" returns
    // 0xFFFFFFFB.
    call.setResult(static_cast<std::uint32_t>(value));
}

void strtoul_(ApiCall& call) {
    const std::string copy = call.memory().readString(call.arg(0));
    // A leading minus sign, after the same whitespace the parser skips, marks the value as
    // negated. An empty or all-blank string counts as not negative.
    const bool negative = copy.find_first_not_of(" \t\n\v\f\r") != std::string::npos &&
                          copy[copy.find_first_not_of(" \t\n\v\f\r")] == '-';
    // The host already negated a "-n" modulo 2 to the 64th.
    const unsigned long long value =
        parse<unsigned long long>(call, std::strtoull, call.arg(1), call.arg(0), call.intArg(2));
    // Undoing the negation recovers the magnitude. "-5" parses to 2^64-5, and 0 - value gives 5,
    // which fits. "-4294967296" gives a magnitude above 0xFFFFFFFF, so it sets ERANGE and returns
    // 0xFFFFFFFF.
    const unsigned long long magnitude = negative ? 0 - value : value;
    if (magnitude > 0xFFFFFFFFULL) {
        SetErrno(call, kCrtErange);
        call.setResult(0xFFFFFFFF);
        return;
    }
    // The low 32 bits of the host result are the 32-bit negation, so "-5" returns 0xFFFFFFFB, as a
    // 32-bit strtoul would.
    call.setResult(static_cast<std::uint32_t>(value));
}

// Registered with Returns::Int64, the full 64-bit result goes back instead of being cut to 32
// bits. Range errors come from the host parse alone.
void strtoi64(ApiCall& call) {
    call.setResult64(static_cast<std::uint64_t>(
        parse<long long>(call, std::strtoll, call.arg(1), call.arg(0), call.intArg(2))));
}

void strtoui64(ApiCall& call) {
    call.setResult64(
        parse<unsigned long long>(call, std::strtoull, call.arg(1), call.arg(0), call.intArg(2)));
}

// strtod takes no base, so it repeats the steps of parse instead of calling it: clear errno, parse
// a copy, map ERANGE, and rebuild the end address from the offset in the copy.
void strtod_(ApiCall& call) {
    const std::string copy = call.memory().readString(call.arg(0));
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(copy.c_str(), &end);
    if (errno == ERANGE)
        SetErrno(call, kCrtErange);
    if (call.arg(1))
        call.memory().write32(call.arg(1),
                              call.arg(0) + static_cast<std::uint32_t>(end - copy.c_str()));
    call.setDouble(value);
}

// Parses as 64 bits and keeps the low 32, so "4294967297" returns 1 and sets no errno. The same
// handler serves atol, since long has 32 bits here.
void atoi_(ApiCall& call) {
    call.setResult(static_cast<std::uint32_t>(
        static_cast<std::int32_t>(std::atoll(call.stringArg(0).c_str()))));
}

void atoi64(ApiCall& call) {
    call.setResult64(static_cast<std::uint64_t>(std::atoll(call.stringArg(0).c_str())));
}

void atof_(ApiCall& call) {
    call.setDouble(std::atof(call.stringArg(0).c_str()));
}

// _itoa and its family: value, buffer, base.
std::string toBase(std::uint64_t magnitude, bool negative, int base) {
    // Bases outside 2 to 36 give an empty string, which the callers still write as the result
    // text.
    if (base < 2 || base > 36)
        return {};
    std::string digits;
    // A do-while is used so that zero still yields the digit "0". Each remainder is put in front:
    // for 255 in base 16 the remainders 15 and 15 give "ff", with letters in lower case.
    do {
        const int digit = static_cast<int>(magnitude % static_cast<unsigned>(base));
        digits.insert(digits.begin(),
                      static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10));
        magnitude /= static_cast<unsigned>(base);
    } while (magnitude);
    return negative ? "-" + digits : digits;
}

void itoa(ApiCall& call) {
    const std::int32_t value = call.intArg(0);
    const int base = call.intArg(2);
    // Only base 10 writes a sign; other bases show the bits.
    const bool negative = base == 10 && value < 0;
    // Negating through 64 bits keeps -2147483648 representable. In other bases the raw argument is
    // used, so -1 in base 16 prints its bits as "ffffffff".
    const std::uint64_t magnitude =
        negative ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(value)) : call.arg(0);
    call.memory().writeString(call.arg(1), toBase(magnitude, negative, base));
    // The buffer address is returned. The same routine serves _ltoa, since long is 32 bits.
    call.setResult(call.arg(1));
}

void ultoa(ApiCall& call) {
    // The 32-bit argument is zero-extended, so it never gets a sign and every base prints its
    // plain unsigned value.
    call.memory().writeString(call.arg(1), toBase(call.arg(0), false, call.intArg(2)));
    call.setResult(call.arg(1));
}

void i64toa(ApiCall& call) {
    // The 64-bit value takes argument slots 0 and 1, so the buffer is slot 2 and the base is slot
    // 3.
    const auto value = static_cast<std::int64_t>(call.arg64(0));
    const int base = call.intArg(3);
    const bool negative = base == 10 && value < 0;
    const std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(-value) : call.arg64(0);
    call.memory().writeString(call.arg(2), toBase(magnitude, negative, base));
    call.setResult(call.arg(2));
}

void abs_(ApiCall& call) {
    const std::int32_t value = call.intArg(0);
    // Also registered for labs, since long and int have the same 32 bits here.
    call.setResult(static_cast<std::uint32_t>(value < 0 ? -value : value));
}

void abs64(ApiCall& call) {
    const auto value = static_cast<std::int64_t>(call.arg64(0));
    call.setResult64(static_cast<std::uint64_t>(value < 0 ? -value : value));
}

// div and ldiv return their 8-byte structure in EDX:EAX.
void div_(ApiCall& call) {
    const std::int32_t numerator = call.intArg(0), denominator = call.intArg(1);
    // A zero denominator returns 0 for both fields instead of dividing.
    if (denominator == 0) {
        call.setResult64(0);
        return;
    }
    const auto quotient = static_cast<std::uint32_t>(numerator / denominator);
    const auto remainder = static_cast<std::uint32_t>(numerator % denominator);
    // The quotient goes to the low half (EAX) and the remainder to the high half (EDX), the field
    // order of div_t. C++ division truncates toward zero, so -7 / 2 gives quotient -3 (0xFFFFFFFD)
    // and remainder -1.
    call.setResult64((std::uint64_t{remainder} << 32) | quotient);
}

// --- sorting and searching, calling the program's comparison

// A stable merge sort over indexes, comparing the elements where they lie; the
// array is rearranged once at the end.
GuestTask qsort_(ApiCall& call) {
    // The arguments are base address, element count, element width and the program's comparison
    // function.
    const std::uint32_t base = call.arg(0), count = call.arg(1), width = call.arg(2),
                        compare = call.arg(3);
    // With fewer than two elements or zero-width elements there is nothing to sort, and the
    // comparison is never called.
    if (count < 2 || width == 0)
        co_return;
    std::vector<std::uint32_t> order(count), scratch(count);
    for (std::uint32_t i = 0; i < count; ++i)
        order[i] = i;
    // Bottom-up passes merge neighbouring runs of length 1, 2, 4 and so on. For 5 elements the
    // passes use runs of 1, 2 and 4, and the last merges indexes 0 to 3 with index 4.
    for (std::uint32_t run = 1; run < count; run *= 2) {
        for (std::uint32_t left = 0; left < count; left += 2 * run) {
            const std::uint32_t middle = std::min(left + run, count),
                                right = std::min(left + 2 * run, count);
            std::uint32_t a = left, b = middle, out = left;
            while (a < middle && b < right) {
                // Each comparison is an awaited call into the program. Because the array is not
                // moved until the end, order[a] and order[b] still locate each element at its
                // starting address.
                const auto verdict = static_cast<std::int32_t>(co_await call.callGuest(
                    compare, base + order[a] * width, base + order[b] * width));
                // Ties take the left element, which keeps equal elements in their incoming order
                // and makes the sort stable.
                scratch[out++] = verdict <= 0 ? order[a++] : order[b++];
            }
            while (a < middle)
                scratch[out++] = order[a++];
            while (b < right)
                scratch[out++] = order[b++];
        }
        // scratch now holds the merged order for this run length, and swapping makes it the input
        // of the next pass.
        order.swap(scratch);
    }
    // The whole array is read once into a host buffer, copied element by element in the final
    // order, and written back in one piece. No element is overwritten before it has been copied.
    std::vector<std::uint8_t> original(static_cast<std::size_t>(count) * width),
        sorted(original.size());
    call.memory().read(base, original.data(), static_cast<std::uint32_t>(original.size()));
    for (std::uint32_t i = 0; i < count; ++i)
        std::memcpy(sorted.data() + std::size_t{i} * width,
                    original.data() + std::size_t{order[i]} * width, width);
    call.memory().write(base, sorted.data(), static_cast<std::uint32_t>(sorted.size()));
}

GuestTask bsearch_(ApiCall& call) {
    // The arguments are key, base, element count, width and comparison. The key is always passed
    // first to the comparison.
    const std::uint32_t key = call.arg(0), base = call.arg(1), width = call.arg(3),
                        compare = call.arg(4);
    // The search keeps the half-open range [low, high). With a count of zero the loop never runs
    // and NULL is returned.
    std::uint32_t low = 0, high = call.arg(2);
    while (low < high) {
        // Taking the middle as low plus half the distance keeps the sum from overflowing 32 bits.
        // For 7 elements the first probe is index 3.
        const std::uint32_t middle = low + (high - low) / 2;
        const auto verdict =
            static_cast<std::int32_t>(co_await call.callGuest(compare, key, base + middle * width));
        // The first probe that compares equal is returned. Among equal elements, this need not be
        // the lowest one.
        if (verdict == 0) {
            call.setResult(base + middle * width);
            co_return;
        }
        if (verdict < 0)
            high = middle;
        else
            low = middle + 1;
    }
    call.setResult(0);
}

// --- rand, with the run-time's generator, one per thread

std::uint32_t& seed(ApiCall& call) {
    // The seed and a seeded flag live in the thread's TEB, so each thread has its own sequence.
    // The returned reference points straight into that guest memory, and writes through it update
    // the TEB.
    std::uint32_t* slot = reinterpret_cast<std::uint32_t*>(
        call.memory().span(call.thread().teb() + kThreadRandSeed, 4, Access::Write));
    std::uint32_t* seeded = reinterpret_cast<std::uint32_t*>(
        call.memory().span(call.thread().teb() + kThreadRandSeeded, 4, Access::Write));
    // A thread that never called srand starts from seed 1. The flag tells this case apart from an
    // explicit srand(0).
    if (!*seeded) {
        *slot = 1;
        *seeded = 1;
    }
    return *slot;
}

void rand_(ApiCall& call) {
    std::uint32_t& state = seed(call);
    // The state wraps modulo 2^32. From seed 1 the state becomes 2745024, and bits 16 to 30 give
    // 41 as the first value. Results always fall between 0 and 32767.
    state = state * 214013 + 2531011;
    call.setResult((state >> 16) & 0x7FFF);
}

void srand_(ApiCall& call) {
    // Going through seed() also sets the seeded flag, so the next rand keeps the value given here,
    // including 0.
    seed(call) = call.arg(0);
}

// --- environment

// getenv finds the variable in the run-time's own copy (_environ).
void getenv_(ApiCall& call) {
    const std::string name = call.stringArg(0);
    GuestMemory& memory = call.memory();
    // Crt(...).environ is the address of the _environ variable. Reading it gives the current
    // array, which _putenv may have replaced.
    const std::uint32_t array = memory.read32(Crt(call.process()).environ);
    // The array is a list of string pointers ending with a zero entry. A null array skips the loop
    // and gives NULL.
    for (std::uint32_t at = array; array && memory.read32(at); at += 4) {
        const std::uint32_t entry = memory.read32(at);
        const std::string text = memory.readString(entry);
        const auto equals = text.find('=');
        // A match needs the '=' to sit exactly after as many characters as the name has, and those
        // characters must be equal ignoring case. So "Path" matches "PATH=x" but not "PATHEXT=x".
        if (equals != std::string::npos && equals == name.size() &&
            strncasecmp(text.c_str(), name.c_str(), equals) == 0) {
            // The result points into the entry itself, just past the '=', not to a copy.
            call.setResult(entry + static_cast<std::uint32_t>(equals) + 1);
            return;
        }
    }
    call.setResult(0);
}

// _putenv("NAME=value"), or "NAME=" to remove it; both environments follow.
void putenv(ApiCall& call) {
    const std::string text = call.stringArg(0);
    const auto equals = text.find('=');
    // Text with no '=', or with an empty name before it, fails with -1.
    if (equals == std::string::npos || equals == 0) {
        call.setResult(0xFFFFFFFF);
        return;
    }
    const std::string name = text.substr(0, equals), value = text.substr(equals + 1);
    auto& environment = Kernel32(call.process()).environment;
    // Every entry of that name, in any case, is removed, so no duplicates survive.
    std::erase_if(environment, [&](const auto& entry) {
        return strcasecmp(entry.first.c_str(), name.c_str()) == 0;
    });
    // An empty value, as in "TMP=", only removes the variable. Otherwise the new pair is appended
    // at the end of the list.
    if (!value.empty())
        environment.emplace_back(name, value);
    CrtState& state = Crt(call.process());
    GuestMemory& memory = call.memory();
    // A new _environ array is built from the updated kernel32 list. It gets one heap string per
    // "NAME=value" and a terminating zero pointer, so it is sized as count plus one.
    const std::uint32_t array =
        state.heap->allocate(static_cast<std::uint32_t>(environment.size() + 1) * 4);
    for (std::size_t i = 0; i < environment.size(); ++i) {
        const std::string entry = environment[i].first + "=" + environment[i].second;
        const std::uint32_t copy =
            state.heap->allocate(static_cast<std::uint32_t>(entry.size() + 1));
        memory.writeString(copy, entry);
        memory.write32(array + static_cast<std::uint32_t>(i) * 4, copy);
    }
    memory.write32(array + static_cast<std::uint32_t>(environment.size()) * 4, 0);
    // The new array is stored in _environ only after it is complete, so getenv sees the whole new
    // list from here on.
    memory.write32(state.environ, array);
    call.setResult(0);
}

// --- multibyte characters: the "C" locale has single bytes only

void mblen_(ApiCall& call) {
    // A null string or a length of zero gives 0. Otherwise every non-NUL byte is one character
    // long, and a NUL byte gives 0.
    if (!call.arg(0) || call.arg(1) == 0) {
        call.setResult(0);
        return;
    }
    call.setResult(call.memory().read8(call.arg(0)) ? 1 : 0);
}

// The arguments are destination, source and length. The byte is zero-extended into a 16-bit unit,
// and the destination may be null when only the length is wanted.
void mbtowc_(ApiCall& call) {
    if (!call.arg(1) || call.arg(2) == 0) {
        call.setResult(0);
        return;
    }
    const std::uint8_t byte = call.memory().read8(call.arg(1));
    if (call.arg(0))
        call.memory().write16(call.arg(0), byte);
    call.setResult(byte ? 1 : 0);
}

void wctomb_(ApiCall& call) {
    // A null buffer returns 0, since there is no shift state to report.
    if (!call.arg(0)) {
        call.setResult(0);
        return;
    }
    // Only the low 16 bits count. A unit above 0xFF has no single-byte form, so 0x00E9 writes
    // 0xE9, while 0x0100 fails with EILSEQ and -1.
    const std::uint32_t unit = call.arg(1) & 0xFFFF;
    if (unit > 0xFF) {
        SetErrno(call, kCrtEilseq);
        call.setResult(0xFFFFFFFF);
        return;
    }
    call.memory().write8(call.arg(0), static_cast<std::uint8_t>(unit));
    call.setResult(1);
}

void mbstowcs_(ApiCall& call) {
    const std::string text = call.stringArg(1);
    const std::uint32_t limit = call.arg(2);
    // A null destination asks for the length alone: the character count without the terminator,
    // ignoring the limit.
    if (!call.arg(0)) {
        call.setResult(static_cast<std::uint32_t>(text.size()));
        return;
    }
    std::u16string units(text.begin(), text.end());
    const std::uint32_t count =
        std::min<std::uint32_t>(static_cast<std::uint32_t>(units.size()), limit);
    units.resize(count);
    // The terminator is written only when room is left. "abc" with a limit of 3 writes three units
    // and no terminator; with a limit of 10 it writes four. Both return 3.
    if (count < limit)
        units.push_back(0);
    call.memory().write(call.arg(0), units.data(), static_cast<std::uint32_t>(units.size() * 2));
    call.setResult(count);
}

void wcstombs_(ApiCall& call) {
    const std::u16string units = call.memory().readWideString(call.arg(1));
    std::string text;
    // Every unit is checked before anything is written. A unit above 0xFF fails with EILSEQ and -1
    // and leaves the destination untouched, even when only the length was asked for.
    for (char16_t unit : units) {
        if (unit > 0xFF) {
            SetErrno(call, kCrtEilseq);
            call.setResult(0xFFFFFFFF);
            return;
        }
        text.push_back(static_cast<char>(unit));
    }
    const std::uint32_t limit = call.arg(2);
    if (!call.arg(0)) {
        call.setResult(static_cast<std::uint32_t>(text.size()));
        return;
    }
    // The same limit and terminator rule as mbstowcs applies, counting bytes.
    const std::uint32_t count =
        std::min<std::uint32_t>(static_cast<std::uint32_t>(text.size()), limit);
    text.resize(count);
    if (count < limit)
        text.push_back('\0');
    call.memory().write(call.arg(0), text.data(), static_cast<std::uint32_t>(text.size()));
    call.setResult(count);
}

// --- the locale: only "C" exists

struct LocaleStrings {
    // Guest address of the "C" name string, zero until first allocated. A nonzero value marks the
    // whole structure as built.
    std::uint32_t name = 0;
    // Guest address of the process's single struct lconv.
    std::uint32_t conventions = 0;
};

LocaleStrings& localeStrings(ApiCall& call) {
    // The strings are kept as a per-process extension and built on the first call. Every setlocale
    // and localeconv in a process then returns the same addresses.
    auto& strings = call.process().extension<LocaleStrings>();
    if (!strings.name) {
        GuestHeap& heap = *Crt(call.process()).heap;
        strings.name = heap.allocate(2);
        call.memory().writeString(strings.name, "C");
        // struct lconv: ten string pointers, then eight chars of CHAR_MAX.
        const std::uint32_t dot = heap.allocate(2), empty = heap.allocate(1);
        call.memory().writeString(dot, ".");
        call.memory().writeString(empty, "");
        // The structure is 48 bytes: ten 4-byte pointers, then eight chars at offset 40. The first
        // pointer is to "." as the decimal point; the other nine share one empty string.
        strings.conventions = heap.allocate(48);
        call.memory().write32(strings.conventions, dot);
        for (std::uint32_t i = 1; i < 10; ++i)
            call.memory().write32(strings.conventions + i * 4, empty);
        const std::uint8_t none[8] = {127, 127, 127, 127, 127, 127, 127, 127};
        call.memory().write(strings.conventions + 40, none, sizeof none);
    }
    return strings;
}

void setlocale_(ApiCall& call) {
    // The category in argument 0 is not looked at. A null locale is a query and returns the
    // current name.
    const std::uint32_t wanted = call.arg(1);
    if (wanted) {
        const std::string name = call.memory().readString(wanted);
        // Only "" and "C" are accepted, and both leave "C" in effect. Any other name returns NULL.
        if (!name.empty() && name != "C") {
            call.setResult(0);
            return;
        }
    }
    // Every successful call returns the same shared "C" string.
    call.setResult(localeStrings(call).name);
}

void localeconv_(ApiCall& call) {
    call.setResult(localeStrings(call).conventions);
}

// --- threads the run-time starts

void beginthreadex(ApiCall& call) {
    Thread* thread =
        call.process().createThread(call.arg(3), call.arg(4), call.arg(1), call.arg(5) & 0x4);
    // On failure errno becomes EAGAIN and 0 is returned, whereas _beginthread below returns -1.
    if (!thread) {
        SetErrno(call, kCrtEagain);
        call.setResult(0);
        return;
    }
    // The thread id is written only when an out pointer was given.
    if (call.arg(6))
        call.memory().write32(call.arg(6), thread->id());
    // The aliasing shared_ptr has an empty owner, so the handle table points at the thread without
    // owning or deleting it. The thread's lifetime stays with the process.
    call.setResult(call.process().handles().add(
        std::shared_ptr<KernelObject>(std::shared_ptr<void>(), thread)));
}

void beginthread(ApiCall& call) {
    // This passes false where _beginthreadex passes the 0x4 bit of its flags.
    Thread* thread = call.process().createThread(call.arg(0), call.arg(2), call.arg(1), false);
    if (!thread) {
        SetErrno(call, kCrtEagain);
        call.setResult(0xFFFFFFFF);
        return;
    }
    call.setResult(call.process().handles().add(
        std::shared_ptr<KernelObject>(std::shared_ptr<void>(), thread)));
}

GuestTask endthreadex(ApiCall& call) {
    // exitThread is awaited with the exit code the program gave; _endthread below passes 0.
    co_await call.process().exitThread(call, call.arg(0));
}

GuestTask endthread(ApiCall& call) {
    co_await call.process().exitThread(call, 0);
}

void getpid_(ApiCall& call) {
    call.setResult(call.process().id());
}

} // namespace

// Each entry maps an exported name to its handler. Returns::Int64 and Returns::Double mark
// handlers whose results take the 64-bit or floating-point return path. cdeclRoutine registers the
// coroutine handlers, which await guest calls or exitThread.
void AddCrtConversionFunctions(SystemLibrary& m) {
    m.cdecl("strtol", strtol_);
    m.cdecl("strtoul", strtoul_);
    m.cdecl("_strtoi64", strtoi64, Returns::Int64);
    m.cdecl("_strtoui64", strtoui64, Returns::Int64);
    m.cdecl("strtod", strtod_, Returns::Double);
    m.cdecl("atoi", atoi_);
    m.cdecl("atol", atoi_);
    m.cdecl("_atoi64", atoi64, Returns::Int64);
    m.cdecl("atof", atof_, Returns::Double);
    m.cdecl("_itoa", itoa);
    m.cdecl("_ltoa", itoa);
    m.cdecl("_ultoa", ultoa);
    m.cdecl("_i64toa", i64toa);
    m.cdecl("abs", abs_);
    m.cdecl("labs", abs_);
    m.cdecl("_abs64", abs64, Returns::Int64);
    m.cdecl("div", div_, Returns::Int64);
    m.cdecl("ldiv", div_, Returns::Int64);
    m.cdeclRoutine("qsort", qsort_);
    m.cdeclRoutine("bsearch", bsearch_);
    m.cdecl("rand", rand_);
    m.cdecl("srand", srand_);
    m.cdecl("getenv", getenv_);
    m.cdecl("_putenv", putenv);
    m.cdecl("mblen", mblen_);
    m.cdecl("mbtowc", mbtowc_);
    m.cdecl("wctomb", wctomb_);
    m.cdecl("mbstowcs", mbstowcs_);
    m.cdecl("wcstombs", wcstombs_);
    m.cdecl("setlocale", setlocale_);
    m.cdecl("localeconv", localeconv_);
    m.cdecl("_beginthreadex", beginthreadex);
    m.cdecl("_beginthread", beginthread);
    m.cdeclRoutine("_endthreadex", endthreadex);
    m.cdeclRoutine("_endthread", endthread);
    m.cdecl("_getpid", getpid_);
}

} // namespace emulator::api
