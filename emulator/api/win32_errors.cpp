/*
 * Maps a host errno value to a Windows error code from win32_errors.h. Several errno values share
 * one code, and any value not listed, including unknown ones, becomes kErrorInvalidFunction.
 */
#include "emulator/api/win32_errors.h"

#include <cerrno>

namespace emulator::api {

std::uint32_t ErrorFromErrno(int error) {
    switch (error) {
    case 0:
        return kErrorSuccess;
    case ENOENT:
        return kErrorFileNotFound;
    case ENOTDIR:
        return kErrorPathNotFound;
    case EMFILE:
    case ENFILE:
        return kErrorTooManyOpenFiles;
    // Permission, read-only file system and is-a-directory errors all read as access denied.
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return kErrorAccessDenied;
    case EBADF:
        return kErrorInvalidHandle;
    case ENOMEM:
        return kErrorNotEnoughMemory;
    case EEXIST:
        return kErrorFileExists;
    case ENOTEMPTY:
        return kErrorDirNotEmpty;
    case EPIPE:
        return kErrorBrokenPipe;
    case ENAMETOOLONG:
        return kErrorInvalidName;
    case EINVAL:
        return kErrorInvalidParameter;
    default:
        return kErrorInvalidFunction;
    }
}

} // namespace emulator::api
