// msvcrt: low-level input and output on descriptors, and files and directories
// by name.
#include "emulator/api/crt_errno.h"
#include "emulator/api/crt_state.h"
#include "emulator/api/file_object.h"
#include "emulator/api/guest_heap.h"
#include "emulator/api/guest_strings.h"
#include "emulator/api/libraries.h"
#include "emulator/core/process.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace emulator::api {

namespace {

// The guest's _O_* flag values; open_ translates these into host flags. kFailure is the -1 that
// failing calls return.
constexpr std::uint32_t kOpenWrite = 0x1;
constexpr std::uint32_t kOpenReadWrite = 0x2;
constexpr std::uint32_t kOpenAppend = 0x8;
constexpr std::uint32_t kOpenCreate = 0x100;
constexpr std::uint32_t kOpenTruncate = 0x200;
constexpr std::uint32_t kOpenExclusive = 0x400;
constexpr std::uint32_t kOpenText = 0x4000;
constexpr std::uint32_t kOpenBinary = 0x8000;
constexpr std::uint32_t kFailure = 0xFFFFFFFF;

CrtFiles& files(ApiCall& call) {
    return Crt(call.process()).files;
}

// Every failure sets the CRT errno first and then returns -1.
void fail(ApiCall& call, std::int32_t crtErrno) {
    SetErrno(call, crtErrno);
    call.setResult(kFailure);
}

void failFromHost(ApiCall& call) {
    // Maps the host's errno into the CRT's numbering.
    fail(call, CrtErrno(errno));
}

void open_(ApiCall& call) {
    const std::uint32_t flags = call.arg(1);
    // O_CLOEXEC keeps the host descriptor out of any program the host process executes. The
    // read-write bit is tested before the write bit, so a value with both bits set opens O_RDWR.
    int hostFlags = O_CLOEXEC;
    hostFlags |= flags & kOpenReadWrite ? O_RDWR : flags & kOpenWrite ? O_WRONLY : O_RDONLY;
    if (flags & kOpenCreate)
        hostFlags |= O_CREAT;
    if (flags & kOpenTruncate)
        hostFlags |= O_TRUNC;
    if (flags & kOpenExclusive)
        hostFlags |= O_EXCL;
    const std::string path = HostPath(call.stringArg(0));
    // New files get mode 0666, reduced by the host umask. _O_APPEND is not passed to the host; it
    // is kept in the descriptor entry instead.
    const int hostFd = ::open(path.c_str(), hostFlags, 0666);
    if (hostFd < 0) {
        failFromHost(call);
        return;
    }
    // An explicit _O_TEXT wins, then _O_BINARY. With neither flag, the guest's global mode word at
    // Crt.fmode decides, and text is chosen unless its _O_BINARY bit is set.
    const bool text = flags & kOpenText ? true
                      : flags & kOpenBinary
                          ? false
                          : !(call.memory().read32(Crt(call.process()).fmode) & kOpenBinary);
    // The host descriptor is wrapped in a FileObject in the process handle table, and the CRT
    // descriptor refers to that handle.
    const std::uint32_t handle =
        call.process().handles().add(std::make_shared<FileObject>(hostFd, true, path));
    const int fd = files(call).open(handle, text, flags & kOpenAppend);
    // When the descriptor table is full, the new handle is closed again and the call fails with
    // EMFILE.
    if (fd < 0) {
        call.process().handles().close(handle);
        fail(call, kCrtEmfile);
        return;
    }
    call.setResult(static_cast<std::uint32_t>(fd));
}

void close_(ApiCall& call) {
    // An unknown or already closed descriptor fails with EBADF.
    if (!files(call).close(call, call.intArg(0))) {
        fail(call, kCrtEbadf);
        return;
    }
    call.setResult(0);
}

void read_(ApiCall& call) {
    // The host buffer is sized by the guest's count, but only the bytes actually read are copied
    // back to guest memory. Every failure is reported as EBADF.
    std::vector<char> buffer(call.arg(2));
    const int count = files(call).read(call, call.intArg(0), buffer.data(), call.arg(2));
    if (count < 0) {
        fail(call, kCrtEbadf);
        return;
    }
    call.memory().write(call.arg(1), buffer.data(), static_cast<std::uint32_t>(count));
    call.setResult(static_cast<std::uint32_t>(count));
}

void write_(ApiCall& call) {
    std::vector<char> buffer(call.arg(2));
    // All count bytes are read from guest memory before the descriptor is checked.
    call.memory().read(call.arg(1), buffer.data(), call.arg(2));
    const int count = files(call).write(call, call.intArg(0), buffer.data(), call.arg(2));
    if (count < 0) {
        fail(call, kCrtEbadf);
        return;
    }
    call.setResult(static_cast<std::uint32_t>(count));
}

void lseek_(ApiCall& call) {
    auto file = files(call).file(call, call.intArg(0));
    if (!file) {
        fail(call, kCrtEbadf);
        return;
    }
    // The offset is sign-extended from 32 bits so that negative offsets seek backward. The origin
    // is passed through unchanged as whence, and the position is cut to 32 bits.
    const off_t position =
        ::lseek(file->fd(), static_cast<std::int32_t>(call.arg(1)), call.intArg(2));
    if (position < 0) {
        failFromHost(call);
        return;
    }
    // A successful seek clears the entry's sawEnd flag.
    files(call).get(call.intArg(0))->sawEnd = false;
    call.setResult(static_cast<std::uint32_t>(position));
}

void isatty_(ApiCall& call) {
    auto file = files(call).file(call, call.intArg(0));
    // The result is 0x40 for character devices and 0 for everything else, including bad
    // descriptors.
    call.setResult(file && file->type() == FileObject::Type::Character ? 0x40 : 0);
}

// _setmode(fd, _O_TEXT or _O_BINARY): the previous mode.
void setmode(ApiCall& call) {
    CrtFiles::Entry* entry = files(call).get(call.intArg(0));
    const std::uint32_t mode = call.arg(1);
    // An unknown descriptor gives EBADF; a valid descriptor with a mode other than text or binary
    // gives EINVAL.
    if (!entry || (mode != kOpenText && mode != kOpenBinary)) {
        fail(call, entry ? kCrtEinval : kCrtEbadf);
        return;
    }
    const std::uint32_t previous = entry->text ? kOpenText : kOpenBinary;
    entry->text = mode == kOpenText;
    // Streams on the descriptor follow it.
    for (auto& [file, stream] : Crt(call.process()).streams) {
        // Every stream on this descriptor takes the new text flag.
        if (stream->fd == call.intArg(0))
            stream->text = entry->text;
    }
    call.setResult(previous);
}

void dup_(ApiCall& call) {
    CrtFiles::Entry* entry = files(call).get(call.intArg(0));
    if (!entry) {
        fail(call, kCrtEbadf);
        return;
    }
    // The entry is copied so that its fields are read before open adds to the table.
    const CrtFiles::Entry copy = *entry;
    const std::uint32_t handle = call.process().handles().duplicate(copy.handle);
    const int fd = files(call).open(handle, copy.text, copy.append);
    call.setResult(static_cast<std::uint32_t>(fd));
}

void dup2_(ApiCall& call) {
    CrtFiles::Entry* entry = files(call).get(call.intArg(0));
    const int target = call.intArg(1);
    // The target must lie within 0 and kMaxDescriptors - 1.
    if (!entry || target < 0 || target >= CrtFiles::kMaxDescriptors) {
        fail(call, kCrtEbadf);
        return;
    }
    const CrtFiles::Entry copy = *entry;
    // Closing the target first frees its slot; closing a free target just fails, and that failure
    // is ignored.
    files(call).close(call, target);
    // Fills the descriptors below the target until it is the next free one.
    std::vector<int> placeholders;
    // Each pass opens another duplicate of the source handle until the target slot comes back. For
    // example, with 0 to 2 in use and target 5, slots 3 and 4 become placeholders, 5 stops the
    // loop, and then 3 and 4 are closed.
    for (;;) {
        const int fd = files(call).open(call.process().handles().duplicate(copy.handle), copy.text,
                                        copy.append);
        if (fd == target || fd < 0)
            break;
        placeholders.push_back(fd);
    }
    for (int fd : placeholders)
        files(call).close(call, fd);
    call.setResult(0);
}

void commit(ApiCall& call) {
    auto file = files(call).file(call, call.intArg(0));
    if (!file) {
        fail(call, kCrtEbadf);
        return;
    }
    ::fsync(file->fd());
    call.setResult(0);
}

void filelength(ApiCall& call) {
    auto file = files(call).file(call, call.intArg(0));
    struct stat info {};
    if (!file || ::fstat(file->fd(), &info) != 0) {
        fail(call, kCrtEbadf);
        return;
    }
    // The size is cut to 32 bits.
    call.setResult(static_cast<std::uint32_t>(info.st_size));
}

void get_osfhandle(ApiCall& call) {
    CrtFiles::Entry* entry = files(call).get(call.intArg(0));
    if (!entry) {
        fail(call, kCrtEbadf);
        return;
    }
    // The result is the handle-table handle behind the descriptor.
    call.setResult(entry->handle);
}

void open_osfhandle(ApiCall& call) {
    // Only handles that refer to a FileObject are accepted. The mode is text unless _O_BINARY is
    // given; _O_TEXT and the global mode word are not consulted.
    if (!call.process().handles().get<FileObject>(call.arg(0))) {
        fail(call, kCrtEbadf);
        return;
    }
    const int fd =
        files(call).open(call.arg(0), !(call.arg(1) & kOpenBinary), call.arg(1) & kOpenAppend);
    call.setResult(static_cast<std::uint32_t>(fd));
}

// --- by name

void hostResult(ApiCall& call, int status) {
    // Host status 0 becomes 0; anything else becomes -1 with the mapped errno.
    if (status != 0)
        failFromHost(call);
    else
        call.setResult(0);
}

void access_(ApiCall& call) {
    const std::uint32_t mode = call.arg(1);
    // Guest mode bit 2 asks for write access and bit 4 for read access; F_OK is 0 on the host, so
    // mode 0 only checks that the path exists.
    hostResult(call, ::access(HostPath(call.stringArg(0)).c_str(),
                              (mode & 2 ? W_OK : 0) | (mode & 4 ? R_OK : 0) | F_OK));
}

void unlink_(ApiCall& call) {
    hostResult(call, ::unlink(HostPath(call.stringArg(0)).c_str()));
}

void mkdir_(ApiCall& call) {
    // 0777 is reduced by the host umask.
    hostResult(call, ::mkdir(HostPath(call.stringArg(0)).c_str(), 0777));
}

void rmdir_(ApiCall& call) {
    hostResult(call, ::rmdir(HostPath(call.stringArg(0)).c_str()));
}

void chdir_(ApiCall& call) {
    hostResult(call, ::chdir(HostPath(call.stringArg(0)).c_str()));
}

// _getcwd(buffer, size): a NULL buffer gets a heap block of at least size.
void getcwd_(ApiCall& call) {
    char path[PATH_MAX];
    if (!::getcwd(path, sizeof path)) {
        failFromHost(call);
        // failFromHost sets -1, which is then overwritten with NULL, the failure value of _getcwd.
        call.setResult(0);
        return;
    }
    const std::string text = path;
    std::uint32_t buffer = call.arg(0);
    const auto size = static_cast<std::int32_t>(call.arg(1));
    // With a NULL buffer, the block is the larger of size (negative counts as 0) and the path
    // length plus 1: for "/tmp" with size 0 that is 5 bytes. A given buffer must hold the path and
    // its terminator, so "/tmp" with size 4 fails with ERANGE.
    if (!buffer) {
        buffer = Crt(call.process())
                     .heap->allocate(
                         std::max<std::uint32_t>(static_cast<std::uint32_t>(std::max(size, 0)),
                                                 static_cast<std::uint32_t>(text.size() + 1)));
    } else if (static_cast<std::int64_t>(text.size()) + 1 > size) {
        SetErrno(call, kCrtErange);
        call.setResult(0);
        return;
    }
    // The host's path is written as returned, without passing through HostPath.
    call.memory().writeString(buffer, text);
    call.setResult(buffer);
}

void chmod_(ApiCall& call) {
    const std::string path = HostPath(call.stringArg(0));
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        failFromHost(call);
        return;
    }
    // _S_IWRITE (0x80) decides whether the file is writable.
    const mode_t mode = call.arg(1) & 0x80 ? (info.st_mode | S_IWUSR)
                                           : (info.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
    hostResult(call, ::chmod(path.c_str(), mode));
}

// struct _stat: dev, ino, mode, nlink, uid, gid, rdev, size, atime, mtime, ctime.
void writeStat(ApiCall& call, std::uint32_t address, const struct stat& info) {
    // The record holds dev at 0, ino at 4, mode at 6, nlink at 8, uid and gid as zero, rdev at 16,
    // then size and the three times at 20 to 32. Sizes and times are cut to 32 bits.
    std::uint8_t record[36] = {};
    const auto put16 = [&](int at, std::uint32_t v) { std::memcpy(record + at, &v, 2); };
    const auto put32 = [&](int at, std::uint32_t v) { std::memcpy(record + at, &v, 4); };
    // Any file type other than directory, character device or FIFO, such as a socket, is reported
    // as a regular file.
    std::uint32_t mode = S_ISDIR(info.st_mode)    ? 0x4000
                         : S_ISCHR(info.st_mode)  ? 0x2000
                         : S_ISFIFO(info.st_mode) ? 0x1000
                                                  : 0x8000;
    // Each owner permission is copied to all three permission groups. For example, rw-r--r--
    // becomes 0x8000 | 0x124 | 0x92 = 0x81B6, and a directory with rwx becomes 0x4000 | 0x1FF =
    // 0x41FF. Directories always get the execute bits.
    mode |= (info.st_mode & S_IRUSR ? 0x0124 : 0) | (info.st_mode & S_IWUSR ? 0x0092 : 0) |
            (S_ISDIR(info.st_mode) || (info.st_mode & S_IXUSR) ? 0x0049 : 0);
    put32(0, 0);
    put16(4, 0);
    put16(6, mode);
    put16(8, static_cast<std::uint32_t>(info.st_nlink));
    put32(16, 0);
    put32(20, static_cast<std::uint32_t>(info.st_size));
    put32(24, static_cast<std::uint32_t>(info.st_atime));
    put32(28, static_cast<std::uint32_t>(info.st_mtime));
    put32(32, static_cast<std::uint32_t>(info.st_ctime));
    call.memory().write(address, record, sizeof record);
}

void stat_(ApiCall& call) {
    struct stat info {};
    if (::stat(HostPath(call.stringArg(0)).c_str(), &info) != 0) {
        failFromHost(call);
        return;
    }
    writeStat(call, call.arg(1), info);
    call.setResult(0);
}

void fstat_(ApiCall& call) {
    auto file = files(call).file(call, call.intArg(0));
    struct stat info {};
    // A failed fstat is reported as EBADF rather than through the host errno.
    if (!file || ::fstat(file->fd(), &info) != 0) {
        fail(call, kCrtEbadf);
        return;
    }
    writeStat(call, call.arg(1), info);
    call.setResult(0);
}

} // namespace

void AddCrtLowLevelIoFunctions(SystemLibrary& m) {
    m.cdecl("_open", open_);
    m.cdecl("_close", close_);
    m.cdecl("_read", read_);
    m.cdecl("_write", write_);
    m.cdecl("_lseek", lseek_);
    m.cdecl("_isatty", isatty_);
    m.cdecl("_setmode", setmode);
    m.cdecl("_dup", dup_);
    m.cdecl("_dup2", dup2_);
    m.cdecl("_commit", commit);
    m.cdecl("_filelength", filelength);
    m.cdecl("_get_osfhandle", get_osfhandle);
    m.cdecl("_open_osfhandle", open_osfhandle);
    m.cdecl("_access", access_);
    m.cdecl("_unlink", unlink_);
    m.cdecl("_mkdir", mkdir_);
    m.cdecl("_rmdir", rmdir_);
    m.cdecl("_chdir", chdir_);
    m.cdecl("_getcwd", getcwd_);
    m.cdecl("_chmod", chmod_);
    m.cdecl("_stat", stat_);
    m.cdecl("_fstat", fstat_);
}

} // namespace emulator::api
