/*
 * Maps errno values between the host and the C run-time in both directions. Values 1 to 34 pass
 * straight through, and the kDifferent table covers the other known codes. An unknown value
 * becomes kCrtEinval toward the run-time, or 0 toward the host.
 */
#include "emulator/api/crt_errno.h"

#include <cerrno>

namespace emulator::api {

namespace {

struct Pair {
    int host;
    std::int32_t crt;
};

// Values 1 to 34 agree between the two; these differ.
constexpr Pair kDifferent[] = {
    {EDEADLK, 36}, {ENAMETOOLONG, kCrtEnametoolong}, {ENOLCK, 39},
    {ENOSYS, 40},  {ENOTEMPTY, kCrtEnotempty},       {EILSEQ, kCrtEilseq},
};

} // namespace

std::int32_t CrtErrno(int hostErrno) {
    if (hostErrno >= 1 && hostErrno <= 34)
        return hostErrno;
    for (const Pair& pair : kDifferent) {
        if (pair.host == hostErrno)
            return pair.crt;
    }
    return kCrtEinval;
}

int HostErrno(std::int32_t crtErrno) {
    if (crtErrno >= 1 && crtErrno <= 34)
        return crtErrno;
    for (const Pair& pair : kDifferent) {
        if (pair.crt == crtErrno)
            return pair.host;
    }
    // Here 0 means the run-time value has no host counterpart.
    return 0;
}

} // namespace emulator::api
