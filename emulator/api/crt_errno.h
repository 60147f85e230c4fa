// The C run-time's errno values, which are not this platform's.
#pragma once

#include <cstdint>

namespace emulator::api {

constexpr std::int32_t kCrtEperm = 1;
constexpr std::int32_t kCrtEnoent = 2;
constexpr std::int32_t kCrtEintr = 4;
constexpr std::int32_t kCrtEio = 5;
constexpr std::int32_t kCrtEbadf = 9;
constexpr std::int32_t kCrtEagain = 11;
constexpr std::int32_t kCrtEnomem = 12;
constexpr std::int32_t kCrtEacces = 13;
constexpr std::int32_t kCrtEexist = 17;
constexpr std::int32_t kCrtEnotdir = 20;
constexpr std::int32_t kCrtEisdir = 21;
constexpr std::int32_t kCrtEinval = 22;
constexpr std::int32_t kCrtEmfile = 24;
constexpr std::int32_t kCrtEspipe = 29;
constexpr std::int32_t kCrtEpipe = 32;
constexpr std::int32_t kCrtEdom = 33;
constexpr std::int32_t kCrtErange = 34;
constexpr std::int32_t kCrtEnametoolong = 38;
constexpr std::int32_t kCrtEnotempty = 41;
constexpr std::int32_t kCrtEilseq = 42;

// The run-time's value for a host errno, and back (for strerror).
std::int32_t CrtErrno(int hostErrno);
int HostErrno(std::int32_t crtErrno);

} // namespace emulator::api
