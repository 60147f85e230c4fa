// kernel32: clocks, system and local time, time zones.
#include "emulator/api/file_time.h"
#include "emulator/api/libraries.h"
#include "emulator/api/win32_errors.h"
#include "emulator/core/process.h"

#include <cstring>
#include <ctime>
#include <vector>

namespace emulator::api {

namespace {

timespec clockNow(clockid_t clock) {
    timespec now{};
    ::clock_gettime(clock, &now);
    return now;
}

// Example: 12 s and 345,678,901 ns on the monotonic clock give 12,345 ms.
std::uint64_t millisecondsSinceBoot() {
    const timespec now = clockNow(CLOCK_MONOTONIC);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000 +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
}

void GetTickCount(ApiCall& call) {
    // The count is truncated to 32 bits, so it wraps about every 49.7 days.
    call.setResult(static_cast<std::uint32_t>(millisecondsSinceBoot()));
}

constexpr std::uint64_t kPerformanceFrequency = 10000000; // 100 ns ticks

void QueryPerformanceCounter(ApiCall& call) {
    const timespec now = clockNow(CLOCK_MONOTONIC);
    // Example: 2 s and 150 ns give 20,000,001 ticks at 10,000,000 ticks per second.
    const std::uint64_t ticks = static_cast<std::uint64_t>(now.tv_sec) * kPerformanceFrequency +
                                static_cast<std::uint64_t>(now.tv_nsec) / 100;
    call.memory().write64(call.arg(0), ticks);
    call.setResult(1);
}

void QueryPerformanceFrequency(ApiCall& call) {
    call.memory().write64(call.arg(0), kPerformanceFrequency);
    call.setResult(1);
}

void GetSystemTimeAsFileTime(ApiCall& call) {
    // ToFileTime converts the host's wall clock, and this call sets no result.
    call.memory().write64(call.arg(0), ToFileTime(clockNow(CLOCK_REALTIME)));
}

// SYSTEMTIME: year, month, day of week, day, hour, minute, second, milliseconds.
void writeSystemTime(ApiCall& call, std::uint32_t address, const std::tm& tm, long nanoseconds) {
    // tm counts years from 1900 and months from 0, so both are shifted. Milliseconds come from
    // nanoseconds, so 999,999,999 ns gives 999.
    const std::uint16_t fields[8] = {static_cast<std::uint16_t>(tm.tm_year + 1900),
                                     static_cast<std::uint16_t>(tm.tm_mon + 1),
                                     static_cast<std::uint16_t>(tm.tm_wday),
                                     static_cast<std::uint16_t>(tm.tm_mday),
                                     static_cast<std::uint16_t>(tm.tm_hour),
                                     static_cast<std::uint16_t>(tm.tm_min),
                                     static_cast<std::uint16_t>(tm.tm_sec),
                                     static_cast<std::uint16_t>(nanoseconds / 1000000)};
    call.memory().write(address, fields, sizeof fields);
}

void GetSystemTime(ApiCall& call) {
    const timespec now = clockNow(CLOCK_REALTIME);
    std::tm tm{};
    ::gmtime_r(&now.tv_sec, &tm);
    writeSystemTime(call, call.arg(0), tm, now.tv_nsec);
}

void GetLocalTime(ApiCall& call) {
    const timespec now = clockNow(CLOCK_REALTIME);
    std::tm tm{};
    ::localtime_r(&now.tv_sec, &tm);
    writeSystemTime(call, call.arg(0), tm, now.tv_nsec);
}

void FileTimeToSystemTime(ApiCall& call) {
    const timespec time = FromFileTime(call.memory().read64(call.arg(0)));
    std::tm tm{};
    // A time that gmtime_r cannot break down is reported as an invalid parameter.
    if (!::gmtime_r(&time.tv_sec, &tm)) {
        call.setLastError(kErrorInvalidParameter);
        call.setResult(0);
        return;
    }
    writeSystemTime(call, call.arg(1), tm, time.tv_nsec);
    call.setResult(1);
}

void SystemTimeToFileTime(ApiCall& call) {
    std::uint16_t fields[8];
    call.memory().read(call.arg(0), fields, sizeof fields);
    std::tm tm{};
    // The day of week in fields[2] is not read, because timegm works from the date alone.
    tm.tm_year = fields[0] - 1900;
    tm.tm_mon = fields[1] - 1;
    tm.tm_mday = fields[3];
    tm.tm_hour = fields[4];
    tm.tm_min = fields[5];
    tm.tm_sec = fields[6];
    // Milliseconds become the nanoseconds of the timespec before ToFileTime converts it.
    const timespec time{::timegm(&tm), static_cast<long>(fields[7]) * 1000000};
    call.memory().write64(call.arg(1), ToFileTime(time));
    call.setResult(1);
}

void FileTimeToLocalFileTime(ApiCall& call) {
    const std::uint64_t utc = call.memory().read64(call.arg(0));
    const timespec time = FromFileTime(utc);
    std::tm tm{};
    ::localtime_r(&time.tv_sec, &tm);
    // tm_gmtoff is the offset east of UTC in seconds at that instant, so any daylight saving then
    // is included. One hour adds 36,000,000,000 units of 100 ns.
    call.memory().write64(call.arg(1), utc + static_cast<std::int64_t>(tm.tm_gmtoff) * 10000000);
    call.setResult(1);
}

// The zone's bias in minutes (UTC = local + bias) and its names; no daylight rules.
void GetTimeZoneInformation(ApiCall& call) {
    const time_t now = ::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    // 172 bytes is the size of TIME_ZONE_INFORMATION. Everything after the bias and the standard
    // name stays zero.
    std::vector<std::uint8_t> info(172, 0);
    // Example: a zone two hours east of UTC has tm_gmtoff 7200, which gives a bias of -120.
    const auto bias = static_cast<std::int32_t>(-tm.tm_gmtoff / 60);
    std::memcpy(info.data(), &bias, 4);
    const std::string name = tm.tm_zone ? tm.tm_zone : "UTC";
    // Each name character goes into the low byte of a UTF-16 unit starting at offset 4. At most 31
    // are copied, which leaves room for the terminator in the 32-unit field.
    for (std::size_t i = 0; i < name.size() && i < 31; ++i)
        info[4 + i * 2] = static_cast<std::uint8_t>(name[i]);
    call.memory().write(call.arg(0), info.data(), static_cast<std::uint32_t>(info.size()));
    // 2 reports that daylight time is in effect, and 0 reports an unknown zone id.
    call.setResult(tm.tm_isdst > 0 ? 2 : 0);
}

} // namespace

void AddTimeFunctions(SystemLibrary& k) {
    k.stdcall("GetTickCount", 0, GetTickCount);
    k.stdcall("QueryPerformanceCounter", 1, QueryPerformanceCounter);
    k.stdcall("QueryPerformanceFrequency", 1, QueryPerformanceFrequency);
    k.stdcall("GetSystemTimeAsFileTime", 1, GetSystemTimeAsFileTime);
    k.stdcall("GetSystemTime", 1, GetSystemTime);
    k.stdcall("GetLocalTime", 1, GetLocalTime);
    k.stdcall("FileTimeToSystemTime", 2, FileTimeToSystemTime);
    k.stdcall("SystemTimeToFileTime", 2, SystemTimeToFileTime);
    k.stdcall("FileTimeToLocalFileTime", 2, FileTimeToLocalFileTime);
    k.stdcall("GetTimeZoneInformation", 1, GetTimeZoneInformation);
}

} // namespace emulator::api
