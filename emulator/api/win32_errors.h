// The system error codes the emulated kernel32 sets as the last error.
#pragma once

#include <cstdint>

namespace emulator::api {

// Each value is the Windows system error number of that name; only these are defined here, so
// numbers between them have no constant.
constexpr std::uint32_t kErrorSuccess = 0;
constexpr std::uint32_t kErrorInvalidFunction = 1;
constexpr std::uint32_t kErrorFileNotFound = 2;
constexpr std::uint32_t kErrorPathNotFound = 3;
constexpr std::uint32_t kErrorTooManyOpenFiles = 4;
constexpr std::uint32_t kErrorAccessDenied = 5;
constexpr std::uint32_t kErrorInvalidHandle = 6;
// ENOMEM maps to this code (8) in ErrorFromErrno, not to kErrorOutOfMemory (14).
constexpr std::uint32_t kErrorNotEnoughMemory = 8;
constexpr std::uint32_t kErrorInvalidData = 13;
constexpr std::uint32_t kErrorOutOfMemory = 14;
constexpr std::uint32_t kErrorNoMoreFiles = 18;
constexpr std::uint32_t kErrorWriteFault = 29;
constexpr std::uint32_t kErrorReadFault = 30;
constexpr std::uint32_t kErrorHandleEof = 38;
constexpr std::uint32_t kErrorNotSupported = 50;
constexpr std::uint32_t kErrorFileExists = 80;
constexpr std::uint32_t kErrorInvalidParameter = 87;
constexpr std::uint32_t kErrorBrokenPipe = 109;
constexpr std::uint32_t kErrorInsufficientBuffer = 122;
constexpr std::uint32_t kErrorInvalidName = 123;
constexpr std::uint32_t kErrorModNotFound = 126;
constexpr std::uint32_t kErrorProcNotFound = 127;
constexpr std::uint32_t kErrorDirNotEmpty = 145;
// The two entries here are out of numeric order (193 before 183); each constant stands alone, so
// the order has no effect.
constexpr std::uint32_t kErrorBadExeFormat = 193;
constexpr std::uint32_t kErrorAlreadyExists = 183;
constexpr std::uint32_t kErrorEnvVarNotFound = 203;
constexpr std::uint32_t kErrorMoreData = 234;
constexpr std::uint32_t kErrorInvalidAddress = 487;
// The largest code defined here, well above the file and memory codes near the top.
constexpr std::uint32_t kErrorNoUnicodeTranslation = 1113;

// The error code of a host errno value.
std::uint32_t ErrorFromErrno(int error);

} // namespace emulator::api
