/*
 * Maps a numeric error code to a fixed English message for the codes the debug layer reports, and
 * gives a generic text that names the number for any other code.
 */
#include "platform/debugapi/debug_types.h"

namespace platform::debugapi {

// Code 0 means success and every other case returns its own message. The client's fail() falls
// back to this text when a failure carries none.
std::string SystemErrorText(std::uint32_t code) {
    switch (code) {
    case 0:
        return "The operation completed successfully.";
    case kErrorFileNotFound:
        return "The system cannot find the file specified.";
    case kErrorAccessDenied:
        return "Access is denied.";
    case kErrorInvalidHandle:
        return "The handle is invalid.";
    case kErrorNotSupported:
        return "The request is not supported.";
    case kErrorInvalidParameter:
        return "The parameter is incorrect.";
    case kErrorSemTimeout:
        return "The semaphore timeout period has expired.";
    case kErrorBadExeFormat:
        return "The program is not a valid 32-bit console application.";
    case kErrorPartialCopy:
        return "Only part of a ReadProcessMemory or WriteProcessMemory request was completed.";
    case kErrorInvalidAddress:
        return "Attempt to access invalid address.";
    case kErrorNoAccess:
        return "Invalid access to memory location.";
    case kErrorProcessAborted:
        return "The process terminated unexpectedly.";
    case kErrorNotConnected:
        return "The debugged program is no longer connected.";
    // Any other code, for example 42, yields "Unknown error 42.", so every code gets a non-empty
    // text.
    default:
        return "Unknown error " + std::to_string(code) + ".";
    }
}

} // namespace platform::debugapi
