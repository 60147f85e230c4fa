// kernel32: handles to files, pipes and the console; directories and paths.
#include "emulator/api/code_page.h"
#include "emulator/api/file_object.h"
#include "emulator/api/file_time.h"
#include "emulator/api/guest_strings.h"
#include "emulator/api/kernel32_state.h"
#include "emulator/api/libraries.h"
#include "emulator/api/win32_errors.h"
#include "emulator/core/process.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace emulator::api {

using namespace platform::debugapi;
namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kInvalidHandle = 0xFFFFFFFF;
constexpr std::uint32_t kGenericRead = 0x80000000;
constexpr std::uint32_t kGenericWrite = 0x40000000;
constexpr std::uint32_t kCreateNew = 1;
constexpr std::uint32_t kCreateAlways = 2;
constexpr std::uint32_t kOpenExisting = 3;
constexpr std::uint32_t kOpenAlways = 4;
constexpr std::uint32_t kTruncateExisting = 5;
constexpr std::uint32_t kFileAttributeReadOnly = 0x01;
constexpr std::uint32_t kFileAttributeDirectory = 0x10;
constexpr std::uint32_t kFileAttributeNormal = 0x80;
constexpr std::uint32_t kInvalidFileAttributes = 0xFFFFFFFF;
constexpr std::uint32_t kInvalidSetFilePointer = 0xFFFFFFFF;
constexpr std::uint32_t kMaxPath = 260;

// Sets the thread's last error and the return value; the value defaults to 0, the platform's
// FALSE.
void failWith(ApiCall& call, std::uint32_t error, std::uint32_t result = 0) {
    call.setLastError(error);
    call.setResult(result);
}

std::shared_ptr<FileObject> fileArg(ApiCall& call, unsigned index) {
    // Callers treat an empty result as a handle that is not an open file.
    return call.process().handles().get<FileObject>(call.arg(index));
}

void GetStdHandle(ApiCall& call) {
    const auto which = static_cast<std::int32_t>(call.arg(0));
    // Only -10, -11 and -12 (input, output, error) are accepted. -10 - which maps them to slots 0,
    // 1 and 2.
    if (which > -10 || which < -12) {
        failWith(call, kErrorInvalidHandle, kInvalidHandle);
        return;
    }
    call.setResult(Kernel32(call.process()).standardHandles[-10 - which]);
}

void SetStdHandle(ApiCall& call) {
    const auto which = static_cast<std::int32_t>(call.arg(0));
    if (which > -10 || which < -12) {
        failWith(call, kErrorInvalidHandle);
        return;
    }
    // The new handle is stored without any check that it is open.
    Kernel32(call.process()).standardHandles[-10 - which] = call.arg(1);
    call.setResult(1);
}

void createFile(ApiCall& call, const std::string& programName) {
    const std::uint32_t access = call.arg(1), disposition = call.arg(4);
    std::string name = programName;
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    // Console names match in any case. CONIN$ gets a copy of the host's descriptor 0, and CONOUT$
    // and CON get a copy of descriptor 1. Because it is a copy, closing the handle leaves the
    // host's own standard streams open.
    if (upper == "CONIN$" || upper == "CONOUT$" || upper == "CON") {
        const int fd = upper == "CONIN$" ? 0 : 1;
        auto file = std::make_shared<FileObject>(::dup(fd), true);
        // Only the output copy drops the CR of CR LF pairs.
        file->setConsoleNewlines(fd == 1);
        call.setResult(call.process().handles().add(std::move(file)));
        return;
    }
    if (upper == "NUL")
        name = "/dev/null";
    else
        name = HostPath(name);

    int flags = O_CLOEXEC;
    // Asking for neither read nor write access opens the file read-only.
    if ((access & kGenericRead) && (access & kGenericWrite))
        flags |= O_RDWR;
    else if (access & kGenericWrite)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    switch (disposition) {
    case kCreateNew:
        flags |= O_CREAT | O_EXCL;
        break;
    case kCreateAlways:
        flags |= O_CREAT | O_TRUNC;
        break;
    case kOpenExisting:
        break;
    case kOpenAlways:
        flags |= O_CREAT;
        break;
    case kTruncateExisting:
        flags |= O_TRUNC;
        break;
    default:
        // Any other disposition fails before anything on disk is touched.
        failWith(call, kErrorInvalidParameter, kInvalidHandle);
        return;
    }
    struct stat info {};
    // The stat before open does two jobs: directories are refused as access denied, and the result
    // says whether the file existed before.
    const bool existed = ::stat(name.c_str(), &info) == 0;
    if (existed && S_ISDIR(info.st_mode)) {
        failWith(call, kErrorAccessDenied, kInvalidHandle);
        return;
    }
    const int fd = ::open(name.c_str(), flags, 0666);
    if (fd < 0) {
        failWith(call, ErrorFromErrno(errno), kInvalidHandle);
        return;
    }
    // The last error is set on success as well, to ERROR_ALREADY_EXISTS when CREATE_ALWAYS or
    // OPEN_ALWAYS found the file already there, otherwise to success.
    call.setLastError(existed && (disposition == kCreateAlways || disposition == kOpenAlways)
                          ? kErrorAlreadyExists
                          : kErrorSuccess);
    // The file object keeps the host path of what was opened.
    call.setResult(call.process().handles().add(std::make_shared<FileObject>(fd, true, name)));
}

void CreateFileA(ApiCall& call) {
    createFile(call, call.stringArg(0));
}

void CreateFileW(ApiCall& call) {
    // The wide name is converted to a narrow string and then handled exactly as by CreateFileA.
    createFile(call, FromWide(call.memory().readWideString(call.arg(0))));
}

void ReadFile(ApiCall& call) {
    auto file = fileArg(call, 0);
    const std::uint32_t buffer = call.arg(1), size = call.arg(2), read = call.arg(3);
    if (!file) {
        failWith(call, kErrorInvalidHandle);
        return;
    }
    // A host buffer of the full requested size is filled and only the bytes read are copied back.
    // The read may block the thread on a pipe or terminal.
    std::vector<std::uint8_t> bytes(size);
    const std::size_t count = file->read(call, bytes.data(), size);
    call.memory().write(buffer, bytes.data(), static_cast<std::uint32_t>(count));
    if (read)
        call.memory().write32(read, static_cast<std::uint32_t>(count));
    // End of file still succeeds, with 0 bytes read.
    call.setResult(1);
}

void WriteFile(ApiCall& call) {
    auto file = fileArg(call, 0);
    const std::uint32_t buffer = call.arg(1), size = call.arg(2), written = call.arg(3);
    if (!file) {
        failWith(call, kErrorInvalidHandle);
        return;
    }
    std::vector<std::uint8_t> bytes(size);
    call.memory().read(buffer, bytes.data(), size);
    // When the write fails, the error is derived from errno; otherwise the whole requested size is
    // reported as written.
    if (!file->write(bytes.data(), size)) {
        failWith(call, ErrorFromErrno(errno));
        return;
    }
    if (written)
        call.memory().write32(written, size);
    call.setResult(1);
}

void WriteConsoleA(ApiCall& call) {
    // Both functions take the handle, buffer, count and pointer to the written count in the same
    // places, so the call is passed on unchanged.
    WriteFile(call);
}

void WriteConsoleW(ApiCall& call) {
    auto file = fileArg(call, 0);
    if (!file) {
        failWith(call, kErrorInvalidHandle);
        return;
    }
    // The count is in UTF-16 characters: twice that many bytes are read, converted with FromWide,
    // and the count itself is reported back.
    std::u16string text(call.arg(2), u'\0');
    call.memory().read(call.arg(1), text.data(), call.arg(2) * 2);
    const std::string bytes = FromWide(text);
    file->write(bytes.data(), bytes.size());
    if (call.arg(3))
        call.memory().write32(call.arg(3), call.arg(2));
    call.setResult(1);
}

void CloseHandle(ApiCall& call) {
    if (!call.process().handles().close(call.arg(0))) {
        failWith(call, kErrorInvalidHandle);
        return;
    }
    call.setResult(1);
}

void DuplicateHandle(ApiCall& call) {
    const std::uint32_t source = call.arg(1), target = call.arg(3);
    std::uint32_t copy = 0;
    // The current-thread pseudo-handle becomes a real handle to the calling thread. The shared_ptr
    // aliases the thread but owns nothing, so closing the handle never destroys the thread.
    if (source == HandleTable::kCurrentThread) {
        Thread& thread = call.thread();
        copy = call.process().handles().add(
            std::shared_ptr<KernelObject>(std::shared_ptr<void>(), &thread));
    } else {
        copy = call.process().handles().duplicate(source);
    }
    if (!copy) {
        failWith(call, kErrorInvalidHandle);
        return;
    }
    if (target)
        call.memory().write32(target, copy);
    call.setResult(1);
}

void GetFileType(ApiCall& call) {
    auto file = fileArg(call, 0);
    // Handles that are not files give 0.
    call.setResult(file ? static_cast<std::uint32_t>(file->type()) : 0);
}

void GetFileSize(ApiCall& call) {
    auto file = fileArg(call, 0);
    struct stat info {};
    if (!file || ::fstat(file->fd(), &info) != 0) {
        // 0xFFFFFFFF is the platform's failure value for this function.
        failWith(call, kErrorInvalidHandle, 0xFFFFFFFF);
        return;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // The high 32 bits of the size go out only when a pointer for them is given.
    if (call.arg(1))
        call.memory().write32(call.arg(1), static_cast<std::uint32_t>(size >> 32));
    call.setResult(static_cast<std::uint32_t>(size));
}

void SetFilePointer(ApiCall& call) {
    auto file = fileArg(call, 0);
    if (!file) {
        failWith(call, kErrorInvalidHandle, kInvalidSetFilePointer);
        return;
    }
    // Without a high-part pointer, the distance is the low argument as a signed 32-bit value. With
    // one, the two halves form a signed 64-bit distance; e.g. high 0xFFFFFFFF and low 0xFFFFFFF6
    // give -10.
    std::int64_t distance = static_cast<std::int32_t>(call.arg(1));
    if (call.arg(2))
        distance = static_cast<std::int64_t>(
            (std::uint64_t{call.memory().read32(call.arg(2))} << 32) | call.arg(1));
    // Move method 0 counts from the start and 1 from the current position; any other value counts
    // from the end.
    const int whence = call.arg(3) == 0 ? SEEK_SET : call.arg(3) == 1 ? SEEK_CUR : SEEK_END;
    const off_t position = ::lseek(file->fd(), distance, whence);
    if (position < 0) {
        failWith(call, kErrorInvalidParameter, kInvalidSetFilePointer);
        return;
    }
    if (call.arg(2))
        call.memory().write32(
            call.arg(2), static_cast<std::uint32_t>(static_cast<std::uint64_t>(position) >> 32));
    // A successful call clears the last error, so a position whose low half is 0xFFFFFFFF can be
    // told apart from failure.
    call.setLastError(kErrorSuccess);
    call.setResult(static_cast<std::uint32_t>(position));
}

void SetEndOfFile(ApiCall& call) {
    auto file = fileArg(call, 0);
    // The file is cut, or extended, to the current position of the descriptor.
    if (!file || ::ftruncate(file->fd(), ::lseek(file->fd(), 0, SEEK_CUR)) != 0) {
        failWith(call, file ? ErrorFromErrno(errno) : kErrorInvalidHandle);
        return;
    }
    call.setResult(1);
}

void FlushFileBuffers(ApiCall& call) {
    auto file = fileArg(call, 0);
    if (!file) {
        failWith(call, kErrorInvalidHandle);
        return;
    }
    // Writes already go straight to the descriptor; only a held-back CR is left to write.
    file->flush();
    call.setResult(1);
}

// --- files and directories by name

void result(ApiCall& call, bool ok) {
    // Turns a host call's success into TRUE, or into FALSE with the error mapped from errno.
    if (ok)
        call.setResult(1);
    else
        failWith(call, ErrorFromErrno(errno));
}

void DeleteFileA(ApiCall& call) {
    result(call, ::unlink(HostPath(call.stringArg(0)).c_str()) == 0);
}

void MoveFileA(ApiCall& call) {
    const std::string target = HostPath(call.stringArg(1));
    // The target is refused when it exists, because rename would replace it.
    if (::access(target.c_str(), F_OK) == 0) {
        failWith(call, kErrorAlreadyExists);
        return;
    }
    result(call, ::rename(HostPath(call.stringArg(0)).c_str(), target.c_str()) == 0);
}

void CopyFileA(ApiCall& call) {
    std::error_code error;
    // A non-zero third argument keeps an existing target; otherwise the target is overwritten.
    const auto options =
        call.arg(2) ? fs::copy_options::none : fs::copy_options::overwrite_existing;
    if (!fs::copy_file(HostPath(call.stringArg(0)), HostPath(call.stringArg(1)), options, error)) {
        failWith(call, error ? ErrorFromErrno(error.value()) : kErrorFileExists);
        return;
    }
    call.setResult(1);
}

void CreateDirectoryA(ApiCall& call) {
    result(call, ::mkdir(HostPath(call.stringArg(0)).c_str(), 0777) == 0);
}

void RemoveDirectoryA(ApiCall& call) {
    result(call, ::rmdir(HostPath(call.stringArg(0)).c_str()) == 0);
}

std::uint32_t attributesOf(const struct stat& info) {
    // The read-only flag comes from the owner's write bit. FILE_ATTRIBUTE_NORMAL is given only
    // when no other flag applies. Examples: a file with mode 0644 gives 0x80; a directory with
    // mode 0555 gives 0x11.
    std::uint32_t attributes = S_ISDIR(info.st_mode) ? kFileAttributeDirectory : 0;
    if (!(info.st_mode & S_IWUSR))
        attributes |= kFileAttributeReadOnly;
    return attributes ? attributes : kFileAttributeNormal;
}

void GetFileAttributesA(ApiCall& call) {
    struct stat info {};
    if (::stat(HostPath(call.stringArg(0)).c_str(), &info) != 0) {
        failWith(call, ErrorFromErrno(errno), kInvalidFileAttributes);
        return;
    }
    call.setResult(attributesOf(info));
}

void GetCurrentDirectoryA(ApiCall& call) {
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer)) {
        failWith(call, ErrorFromErrno(errno));
        return;
    }
    // The size comes first and the buffer second in this function's arguments. The path returned
    // is the host's, with slashes and no drive letter.
    call.setResult(
        CopyToBufferOrNeeded(call.memory(), call.arg(1), call.arg(0), std::string(buffer)));
}

void SetCurrentDirectoryA(ApiCall& call) {
    result(call, ::chdir(HostPath(call.stringArg(0)).c_str()) == 0);
}

void GetFullPathNameA(ApiCall& call) {
    // Relative paths are resolved against the host's current directory, and "." and ".." parts are
    // folded away.
    const std::string path = fs::absolute(HostPath(call.stringArg(0))).lexically_normal().string();
    const std::uint32_t length =
        CopyToBufferOrNeeded(call.memory(), call.arg(2), call.arg(1), path);
    // The file-part pointer is written only when the path fitted. It points just after the last
    // slash; e.g. "/home/a/b.txt" at buffer B gives B + 8.
    if (call.arg(3) && length < call.arg(1)) {
        const auto slash = path.find_last_of('/');
        call.memory().write32(call.arg(3), call.arg(2) + static_cast<std::uint32_t>(slash + 1));
    }
    call.setResult(length);
}

void GetTempPathA(ApiCall& call) {
    const char* directory = std::getenv("TMPDIR");
    // Falls back to /tmp when TMPDIR is unset or empty, and always ends with a slash.
    std::string path = directory && *directory ? directory : "/tmp";
    if (path.back() != '/')
        path += '/';
    call.setResult(CopyToBufferOrNeeded(call.memory(), call.arg(1), call.arg(0), path));
}

// --- finding files

class FindObject : public KernelObject {
public:
    // The matching names, sorted, read once when the search starts.
    std::vector<std::string> names;
    std::string directory;
    // Index of the next name to report.
    std::size_t next = 0;
};

bool wildcardMatch(const char* pattern, const char* name) {
    // The platform's names match without regard to case; "*.*" matches every name.
    if (!std::strcmp(pattern, "*.*"))
        return true;
    for (; *pattern; ++pattern, ++name) {
        if (*pattern == '*') {
            // A star tries every remaining tail of the name, shortest first. Example: "*.TXT"
            // against "a.txt" fails at "a.txt" and succeeds at ".txt".
            for (const char* rest = name;; ++rest) {
                if (wildcardMatch(pattern + 1, rest))
                    return true;
                if (!*rest)
                    return false;
            }
        }
        if (!*name || (*pattern != '?' && std::tolower(static_cast<unsigned char>(*pattern)) !=
                                              std::tolower(static_cast<unsigned char>(*name))))
            return false;
    }
    return !*name;
}

bool writeFindData(ApiCall& call, FindObject& find, std::uint32_t data) {
    // Names that can no longer be stat'ed are skipped, so a name removed since the search began is
    // not reported.
    while (find.next < find.names.size()) {
        const std::string& name = find.names[find.next++];
        struct stat info {};
        if (::stat((find.directory + "/" + name).c_str(), &info) != 0)
            continue;
        // The record follows the WIN32_FIND_DATAA layout: attributes at 0, then three FILETIMEs at
        // 4, 12 and 20. The high and low file size come at 28 and 32, and the name at 44. The
        // status-change time stands in as the creation time.
        std::vector<std::uint8_t> record(320, 0);
        const std::uint32_t attributes = attributesOf(info);
        std::memcpy(record.data(), &attributes, 4);
        const std::uint64_t times[3] = {ToFileTime(info.st_ctim), ToFileTime(info.st_atim),
                                        ToFileTime(info.st_mtim)};
        std::memcpy(record.data() + 4, times, sizeof times);
        const auto size = static_cast<std::uint64_t>(info.st_size);
        const std::uint32_t sizes[2] = {static_cast<std::uint32_t>(size >> 32),
                                        static_cast<std::uint32_t>(size)};
        std::memcpy(record.data() + 28, sizes, sizeof sizes);
        // At most 259 characters are copied, so the zeroed record keeps the name NUL-terminated.
        std::memcpy(record.data() + 44, name.data(),
                    std::min<std::size_t>(name.size(), kMaxPath - 1));
        call.memory().write(data, record.data(), static_cast<std::uint32_t>(record.size()));
        return true;
    }
    return false;
}

void FindFirstFileA(ApiCall& call) {
    const std::string pattern = HostPath(call.stringArg(0));
    const auto slash = pattern.find_last_of('/');
    auto find = std::make_shared<FindObject>();
    find->directory =
        slash == std::string::npos ? "." : pattern.substr(0, std::max<std::size_t>(slash, 1));
    const std::string wildcard = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    if (DIR* directory = ::opendir(find->directory.c_str())) {
        while (const dirent* entry = ::readdir(directory)) {
            // readdir also lists "." and "..", and these match "*" patterns as other names do.
            if (wildcardMatch(wildcard.c_str(), entry->d_name))
                find->names.emplace_back(entry->d_name);
        }
        ::closedir(directory);
    }
    std::sort(find->names.begin(), find->names.end());
    // An empty or unreadable directory fails here with ERROR_FILE_NOT_FOUND, and no handle is
    // made.
    if (!writeFindData(call, *find, call.arg(1))) {
        failWith(call, kErrorFileNotFound, kInvalidHandle);
        return;
    }
    call.setResult(call.process().handles().add(std::move(find)));
}

void FindNextFileA(ApiCall& call) {
    auto find = call.process().handles().get<FindObject>(call.arg(0));
    if (!find) {
        failWith(call, kErrorInvalidHandle);
        return;
    }
    if (!writeFindData(call, *find, call.arg(1))) {
        // Once every name has been reported, the call fails with ERROR_NO_MORE_FILES.
        failWith(call, kErrorNoMoreFiles);
        return;
    }
    call.setResult(1);
}

void FindClose(ApiCall& call) {
    // A search handle is closed the same way as any other handle.
    CloseHandle(call);
}

// --- the console

void GetConsoleMode(ApiCall& call) {
    auto file = fileArg(call, 0);
    // Only handles on a terminal count as console handles; redirected handles fail here.
    if (!file || !file->isTerminal()) {
        failWith(call, kErrorInvalidHandle);
        return;
    }
    // Every terminal handle reports the same fixed mode.
    call.memory().write32(call.arg(1), 0x7);
    call.setResult(1);
}

void SetConsoleMode(ApiCall& call) {
    auto file = fileArg(call, 0);
    if (!file || !file->isTerminal()) {
        failWith(call, kErrorInvalidHandle);
        return;
    }
    // The requested mode is accepted but not applied.
    call.setResult(1);
}

void GetConsoleCP(ApiCall& call) {
    // The same code page serves as both the input and the output code page.
    call.setResult(kOemCodePage);
}

} // namespace

void AddFileFunctions(SystemLibrary& k) {
    // Each name is registered with its number of arguments.
    k.stdcall("GetStdHandle", 1, GetStdHandle);
    k.stdcall("SetStdHandle", 2, SetStdHandle);
    k.stdcall("CreateFileA", 7, CreateFileA);
    k.stdcall("CreateFileW", 7, CreateFileW);
    k.stdcall("ReadFile", 5, ReadFile);
    k.stdcall("WriteFile", 5, WriteFile);
    k.stdcall("WriteConsoleA", 5, WriteConsoleA);
    k.stdcall("WriteConsoleW", 5, WriteConsoleW);
    k.stdcall("CloseHandle", 1, CloseHandle);
    k.stdcall("DuplicateHandle", 7, DuplicateHandle);
    k.stdcall("GetFileType", 1, GetFileType);
    k.stdcall("GetFileSize", 2, GetFileSize);
    k.stdcall("SetFilePointer", 4, SetFilePointer);
    k.stdcall("SetEndOfFile", 1, SetEndOfFile);
    k.stdcall("FlushFileBuffers", 1, FlushFileBuffers);
    k.stdcall("DeleteFileA", 1, DeleteFileA);
    k.stdcall("MoveFileA", 2, MoveFileA);
    k.stdcall("CopyFileA", 3, CopyFileA);
    k.stdcall("CreateDirectoryA", 2, CreateDirectoryA);
    k.stdcall("RemoveDirectoryA", 1, RemoveDirectoryA);
    k.stdcall("GetFileAttributesA", 1, GetFileAttributesA);
    k.stdcall("GetCurrentDirectoryA", 2, GetCurrentDirectoryA);
    k.stdcall("SetCurrentDirectoryA", 1, SetCurrentDirectoryA);
    k.stdcall("GetFullPathNameA", 4, GetFullPathNameA);
    k.stdcall("GetTempPathA", 2, GetTempPathA);
    k.stdcall("FindFirstFileA", 2, FindFirstFileA);
    k.stdcall("FindNextFileA", 2, FindNextFileA);
    k.stdcall("FindClose", 1, FindClose);
    k.stdcall("GetConsoleMode", 2, GetConsoleMode);
    k.stdcall("SetConsoleMode", 2, SetConsoleMode);
    k.stdcall("GetConsoleCP", 0, GetConsoleCP);
    k.stdcall("GetConsoleOutputCP", 0, GetConsoleCP);
}

} // namespace emulator::api
