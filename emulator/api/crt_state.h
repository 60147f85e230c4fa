// What msvcrt.dll keeps per process and per thread: its exported variables, the
// low-level file descriptors, the FILE streams, exit functions and signal handlers.
#pragma once

#include "emulator/api/crt_files.h"
#include "emulator/api/crt_stream.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace emulator {
class ApiCall;
class Process;
struct LoadedModule;
} // namespace emulator

namespace emulator::api {

class GuestHeap;

// Per-thread data of the run-time, in the emulator's page of each TEB.
constexpr std::uint32_t kThreadErrno = 0x1100;
constexpr std::uint32_t kThreadDosErrno = 0x1104;
constexpr std::uint32_t kThreadStrtokNext = 0x1108;
constexpr std::uint32_t kThreadRandSeed = 0x110C;
constexpr std::uint32_t kThreadTimeBuffer = 0x1110; // a struct tm, made on first use
constexpr std::uint32_t kThreadTextBuffer = 0x1114; // asctime and ctime text
constexpr std::uint32_t kThreadRandSeeded = 0x1118;

constexpr std::uint32_t kFileSize = 32; // sizeof(FILE)
constexpr std::uint32_t kIobEntries = 20;

struct CrtState {
    // Addresses of the exported variables in msvcrt.dll.
    std::uint32_t iob = 0;
    std::uint32_t fmode = 0;
    std::uint32_t commode = 0;
    std::uint32_t mbCurMax = 0;
    std::uint32_t environ = 0;
    std::uint32_t initenv = 0;
    std::uint32_t argc = 0;
    std::uint32_t argv = 0;
    std::uint32_t acmdln = 0;
    std::uint32_t pctype = 0;
    std::uint32_t ctypeTable = 0;
    std::uint32_t timezone = 0;
    std::uint32_t daylight = 0;
    std::uint32_t tzname = 0;

    GuestHeap* heap = nullptr; // malloc's heap
    CrtFiles files;
    std::map<std::uint32_t, std::unique_ptr<Stream>> streams; // by FILE address
    std::vector<std::uint32_t> exitFunctions;                 // atexit and _onexit, in order
    std::map<std::int32_t, std::uint32_t> signalHandlers;
};

CrtState& Crt(Process& process);
// The stream of a FILE pointer, or null.
Stream* StreamOf(ApiCall& call, std::uint32_t file);
// Sets errno of the calling thread.
void SetErrno(ApiCall& call, std::int32_t value);
std::int32_t Errno(ApiCall& call);

// Fills msvcrt's variables and opens the standard streams.
void InitializeCrt(Process& process, const LoadedModule& module);
// Fills the time-zone variables.
void InitializeCrtTime(Process& process);
// Flushes every stream.
void FinishCrt(Process& process);

} // namespace emulator::api
