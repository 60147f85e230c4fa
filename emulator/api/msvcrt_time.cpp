// msvcrt: calendar time in 32-bit and 64-bit forms, broken-down time, clock and
// strftime.
#include "emulator/api/crt_errno.h"
#include "emulator/api/crt_state.h"
#include "emulator/api/guest_heap.h"
#include "emulator/api/libraries.h"
#include "emulator/core/process.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <sys/time.h>

namespace emulator::api {

namespace {

// Size of the guest's struct tm: nine 32-bit ints in the order readTm and writeTm use, independent
// of the host's std::tm layout.
constexpr std::uint32_t kTmSize = 36; // nine ints

// time_t values are 32 or 64 bits wide depending on the function.
template <bool Wide> std::int64_t timeArg(ApiCall& call, std::uint32_t address) {
    // The narrow form reads 4 bytes and sign-extends through int32_t, so a stored 0xFFFFFFFF
    // becomes -1, which brokenDown and ctime_ then reject as negative.
    return Wide ? static_cast<std::int64_t>(call.memory().read64(address))
                : static_cast<std::int32_t>(call.memory().read32(address));
}

template <bool Wide> void setTime(ApiCall& call, std::int64_t value) {
    // A 64-bit result goes out in EDX:EAX; a narrow one keeps only the low 32 bits, so -1 becomes
    // 0xFFFFFFFF.
    if (Wide)
        call.setResult64(static_cast<std::uint64_t>(value));
    else
        call.setResult(static_cast<std::uint32_t>(value));
}

template <bool Wide> void time_(ApiCall& call) {
    // The host time is read once and used for both the store and the result, so the two agree; a
    // null pointer argument skips the store.
    const std::int64_t now = ::time(nullptr);
    if (call.arg(0)) {
        if (Wide)
            call.memory().write64(call.arg(0), static_cast<std::uint64_t>(now));
        else
            call.memory().write32(call.arg(0), static_cast<std::uint32_t>(now));
    }
    setTime<Wide>(call, now);
}

std::tm readTm(ApiCall& call, std::uint32_t address) {
    std::int32_t fields[9];
    call.memory().read(address, fields, kTmSize);
    std::tm tm{};
    tm.tm_sec = fields[0];
    tm.tm_min = fields[1];
    tm.tm_hour = fields[2];
    tm.tm_mday = fields[3];
    tm.tm_mon = fields[4];
    tm.tm_year = fields[5];
    tm.tm_wday = fields[6];
    tm.tm_yday = fields[7];
    tm.tm_isdst = fields[8];
    return tm;
}

void writeTm(ApiCall& call, std::uint32_t address, const std::tm& tm) {
    const std::int32_t fields[9] = {tm.tm_sec,  tm.tm_min,  tm.tm_hour,
                                    tm.tm_mday, tm.tm_mon,  tm.tm_year,
                                    tm.tm_wday, tm.tm_yday, tm.tm_isdst > 0 ? 1 : 0};
    call.memory().write(address, fields, kTmSize);
}

// The thread's own buffer, made on first use.
std::uint32_t threadBuffer(ApiCall& call, std::uint32_t slot, std::uint32_t size) {
    // The TEB word at `slot` holds this thread's buffer; zero means none yet, so the buffer is
    // allocated once and each later call on the thread reuses and overwrites it.
    const std::uint32_t at = call.thread().teb() + slot;
    std::uint32_t buffer = call.memory().read32(at);
    if (!buffer) {
        buffer = Crt(call.process()).heap->allocate(size, true);
        call.memory().write32(at, buffer);
    }
    return buffer;
}

template <bool Wide, bool Local> void brokenDown(ApiCall& call) {
    const time_t value = static_cast<time_t>(timeArg<Wide>(call, call.arg(0)));
    std::tm tm{};
    // Negative times and host conversion failures both set errno to EINVAL and return a null
    // pointer, before any buffer is made.
    if (value < 0 || !(Local ? ::localtime_r(&value, &tm) : ::gmtime_r(&value, &tm))) {
        SetErrno(call, kCrtEinval);
        call.setResult(0);
        return;
    }
    // localtime and gmtime share this buffer, so on one thread each call's result overwrites the
    // previous one from either function.
    const std::uint32_t buffer = threadBuffer(call, kThreadTimeBuffer, kTmSize);
    writeTm(call, buffer, tm);
    call.setResult(buffer);
}

template <bool Wide> void mktime_(ApiCall& call) {
    std::tm tm = readTm(call, call.arg(0));
    // The host mktime normalises out-of-range fields and fills tm_wday and tm_yday; for example
    // tm_mon 13 of tm_year 100 becomes tm_mon 1 of tm_year 101. The normalised struct is written
    // back only on success.
    const time_t value = ::mktime(&tm);
    // The narrow forms also fail when the result exceeds 0x7FFFFFFF, returning -1 instead of a
    // truncated time.
    if (value == static_cast<time_t>(-1) || (!Wide && value > 0x7FFFFFFF)) {
        setTime<Wide>(call, -1);
        return;
    }
    writeTm(call, call.arg(0), tm);
    setTime<Wide>(call, value);
}

template <bool Wide> void difftime_(ApiCall& call) {
    // A narrow time_t takes one slot, so the second is at slot 1; a 64-bit one takes two, so the
    // second starts at slot 2. For 100 and 40 the result is 60.0.
    const std::int64_t a = Wide ? static_cast<std::int64_t>(call.arg64(0)) : call.intArg(0);
    const std::int64_t b = Wide ? static_cast<std::int64_t>(call.arg64(2)) : call.intArg(1);
    call.setDouble(static_cast<double>(a - b));
}

std::string asciiTime(const std::tm& tm) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    // The ((x % n) + n) % n form keeps the indexes in range even for negative fields: tm_wday -1
    // gives 6, "Sat". tm_year counts from 1900.
    std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %d\n",
                  days[(tm.tm_wday % 7 + 7) % 7], months[(tm.tm_mon % 12 + 12) % 12], tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_year + 1900);
    return text;
}

std::uint32_t storeText(ApiCall& call, const std::string& text) {
    // asctime and ctime share this 64-byte per-thread buffer, the same size as asciiTime's array,
    // so one call's text overwrites the other's.
    const std::uint32_t buffer = threadBuffer(call, kThreadTextBuffer, 64);
    call.memory().writeString(buffer, text);
    return buffer;
}

void asctime_(ApiCall& call) {
    call.setResult(storeText(call, asciiTime(readTm(call, call.arg(0)))));
}

template <bool Wide> void ctime_(ApiCall& call) {
    const time_t value = static_cast<time_t>(timeArg<Wide>(call, call.arg(0)));
    std::tm tm{};
    // Unlike brokenDown, a negative or unconvertible time here only returns null and leaves errno
    // alone.
    if (value < 0 || !::localtime_r(&value, &tm)) {
        call.setResult(0);
        return;
    }
    call.setResult(storeText(call, asciiTime(tm)));
}

void clock_(ApiCall& call) {
    // Milliseconds since the process started, CLOCKS_PER_SEC being 1000.
    static const auto start = std::chrono::steady_clock::now();
    // The static start is fixed on the first clock call in the host process, so that call returns
    // 0; the count is truncated to 32 bits.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    call.setResult(static_cast<std::uint32_t>(elapsed.count()));
}

// strftime with the run-time's forms of %c, %x and %X; the rest as C has them.
void strftime_(ApiCall& call) {
    const std::uint32_t buffer = call.arg(0), size = call.arg(1);
    std::string format = call.stringArg(2);
    const std::tm tm = readTm(call, call.arg(3));
    std::string expanded;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A '%' as the last character is not expanded and is copied as it stands.
        if (format[i] == '%' && i + 1 < format.size()) {
            const char c = format[i + 1];
            if (c == 'c') {
                // %c, %x and %X become fixed numeric month/day/two-digit-year and 24-hour forms,
                // so they do not follow the host locale.
                expanded += "%m/%d/%y %H:%M:%S";
                ++i;
                continue;
            }
            if (c == 'x') {
                expanded += "%m/%d/%y";
                ++i;
                continue;
            }
            if (c == 'X') {
                expanded += "%H:%M:%S";
                ++i;
                continue;
            }
            // For "%#d" the '%' is appended, the '#' skipped, and the next pass copies 'd', giving
            // "%d". A '%#' at the very end fails the check and is copied unchanged.
            if (c == '#' && i + 2 < format.size()) {
                expanded += '%';
                ++i; // the '#' flag only removes leading zeros there
                continue;
            }
        }
        expanded += format[i];
    }
    std::string out(std::max<std::uint32_t>(size, 1), '\0');
    const std::size_t length =
        size ? std::strftime(out.data(), out.size(), expanded.c_str(), &tm) : 0;
    // The host strftime gives 0 when the text and its terminator do not fit in `size` bytes, or
    // when the text is empty; nothing is written to the program's buffer in that case.
    if (length == 0 && size) {
        call.setResult(0);
        return;
    }
    call.memory().write(buffer, out.data(), static_cast<std::uint32_t>(length + 1));
    call.setResult(static_cast<std::uint32_t>(length));
}

template <bool Wide> void ftime_(ApiCall& call) {
    timeval now{};
    ::gettimeofday(&now, nullptr);
    std::tm tm{};
    ::localtime_r(&now.tv_sec, &tm);
    const std::uint32_t address = call.arg(0);
    // The guest struct holds the time_t (4 or 8 bytes), then three 16-bit fields: milliseconds,
    // minutes west of UTC and the DST flag.
    const std::uint32_t timeSize = Wide ? 8 : 4;
    if (Wide)
        call.memory().write64(address, static_cast<std::uint64_t>(now.tv_sec));
    else
        call.memory().write32(address, static_cast<std::uint32_t>(now.tv_sec));
    call.memory().write16(address + timeSize, static_cast<std::uint16_t>(now.tv_usec / 1000));
    // tm_gmtoff counts seconds east of UTC, so one hour east (3600) is stored as -60.
    call.memory().write16(address + timeSize + 2, static_cast<std::uint16_t>(-tm.tm_gmtoff / 60));
    call.memory().write16(address + timeSize + 4, tm.tm_isdst > 0 ? 1 : 0);
}

void tzset(ApiCall&) {}

} // namespace

void InitializeCrtTime(Process& process) {
    CrtState& state = Crt(process);
    GuestMemory& memory = process.memory();
    const time_t now = ::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    ::tzset();
    // localtime_r and tzset run first, so the host globals timezone, daylight and tzname are set
    // before they are copied into the program's variables.
    memory.poke32(state.timezone, static_cast<std::uint32_t>(timezone));
    memory.poke32(state.daylight, static_cast<std::uint32_t>(daylight));
    for (int i = 0; i < 2; ++i) {
        const std::string name = tzname[i] ? tzname[i] : "";
        const std::uint32_t copy = state.heap->allocate(64, true);
        memory.poke(copy, name.c_str(),
                    static_cast<std::uint32_t>(std::min<std::size_t>(name.size(), 63)));
        // _tzname is two 4-byte pointers, index 0 then index 1, matching the 8-byte variable
        // registered below.
        memory.poke32(state.tzname + static_cast<std::uint32_t>(i) * 4, copy);
    }
}

void AddCrtTimeFunctions(SystemLibrary& m) {
    m.variable("_timezone", 4);
    m.variable("_daylight", 4);
    m.variable("_tzname", 8);
    // Unprefixed names bind to the 32-bit forms. Only _time64 and _mktime64 return a 64-bit
    // EDX:EAX result, and the difftime forms return a double.
    m.cdecl("time", time_<false>);
    m.cdecl("_time32", time_<false>);
    m.cdecl("_time64", time_<true>, Returns::Int64);
    m.cdecl("localtime", brokenDown<false, true>);
    m.cdecl("_localtime32", brokenDown<false, true>);
    m.cdecl("_localtime64", brokenDown<true, true>);
    m.cdecl("gmtime", brokenDown<false, false>);
    m.cdecl("_gmtime32", brokenDown<false, false>);
    m.cdecl("_gmtime64", brokenDown<true, false>);
    m.cdecl("mktime", mktime_<false>);
    m.cdecl("_mktime32", mktime_<false>);
    m.cdecl("_mktime64", mktime_<true>, Returns::Int64);
    m.cdecl("difftime", difftime_<false>, Returns::Double);
    m.cdecl("_difftime32", difftime_<false>, Returns::Double);
    m.cdecl("_difftime64", difftime_<true>, Returns::Double);
    m.cdecl("asctime", asctime_);
    m.cdecl("ctime", ctime_<false>);
    m.cdecl("_ctime32", ctime_<false>);
    m.cdecl("_ctime64", ctime_<true>);
    m.cdecl("clock", clock_);
    m.cdecl("strftime", strftime_);
    m.cdecl("_ftime", ftime_<false>);
    m.cdecl("_ftime32", ftime_<false>);
    m.cdecl("_ftime64", ftime_<true>);
    m.cdecl("_tzset", tzset);
}

} // namespace emulator::api
