// FILETIME values: 100-nanosecond intervals since 1601-01-01 UTC.
#pragma once

#include <cstdint>
#include <ctime>

namespace emulator::api {

// The FILETIME count at 1970-01-01 UTC, the origin of timespec seconds.
constexpr std::uint64_t kFileTimeUnixEpoch = 116444736000000000ull;

// Whole seconds become 10^7 ticks each and nanoseconds are cut down to 100 ns ticks; e.g. tv_sec 1
// with tv_nsec 250 gives the epoch value plus 10000002.
inline std::uint64_t ToFileTime(const timespec& time) {
    return kFileTimeUnixEpoch + static_cast<std::uint64_t>(time.tv_sec) * 10000000ull +
           static_cast<std::uint64_t>(time.tv_nsec) / 100;
}

// The reverse of ToFileTime; sub-tick precision lost there stays lost.
inline timespec FromFileTime(std::uint64_t fileTime) {
    const std::uint64_t since = fileTime - kFileTimeUnixEpoch;
    timespec time{};
    time.tv_sec = static_cast<time_t>(since / 10000000ull);
    time.tv_nsec = static_cast<long>((since % 10000000ull) * 100);
    return time;
}

} // namespace emulator::api
