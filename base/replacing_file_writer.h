// Replaces a file's contents so that a failure, a crash or a power cut at any
// moment leaves either the old file or the new one, never a mixture.
//
// Contract: the bytes go to a new file created beside the target (O_EXCL, so no
// other file is ever touched), which is flushed to disk and then renamed over
// the target; the directory is flushed after the rename so that the new name
// survives a power cut too. The new file takes the old one's mode and owner (the
// owner as far as the system lets this process give it), or the mode the options
// give; a new file gets that mode or the usual 0666 less the umask. A symbolic
// link is followed: the file it points to is replaced and the link stays. A file
// with other hard links becomes a file of its own, as with any rename. A file
// this process may not write is refused unless the options allow replacing it.
//
// The one fallback: where no file can be made beside the target (a directory
// this process may not write to, or a name too long for the temporary name) and
// where the target is no regular file (a device, a FIFO), the target itself is
// truncated and written, and a failure half-way can leave it incomplete.
//
// Cost: the bytes are buffered (150 KB) and written once; a commit adds an
// fsync of the file and one of the directory.
//
// Failure: open, write and commit return false once anything failed (no space,
// no permission, a directory named); nothing is reported here, the caller says
// what the user sees. A writer destroyed before its commit removes its new file
// and leaves the target as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace scrib {

struct ReplaceOptions {
    // The new file's mode instead of the old file's (or of the default).
    std::optional<mode_t> mode;
    // Whether a file without write permission is replaced too (archives made
    // read-only, generated files); otherwise open refuses it.
    bool replaceReadOnly = false;
};

// For files the program owns whatever their permissions (archives, generated
// makefiles): a read-only one is replaced and stays read-only.
inline constexpr ReplaceOptions kReplaceReadOnly{.mode = std::nullopt, .replaceReadOnly = true};

class ReplacingFileWriter {
public:
    ReplacingFileWriter() = default;
    ~ReplacingFileWriter();
    ReplacingFileWriter(const ReplacingFileWriter&) = delete;
    ReplacingFileWriter& operator=(const ReplacingFileWriter&) = delete;

    // Starts the new contents of `path`. False when the file cannot be written.
    bool open(const std::string& path, const ReplaceOptions& options = {});
    bool write(std::string_view bytes);
    // Writes what is buffered, flushes it to disk and puts the new file in place.
    bool commit();

    // Whether the target itself is being written (the fallback above).
    bool writesInPlace() const { return fd_ >= 0 && temporary_.empty(); }

    // Tests only: called after the new file is complete and on disk, just before
    // it is renamed over the target.
    static inline void (*beforeRenameForTesting)() = nullptr;

private:
    bool flush();
    void abandon();

    int fd_ = -1;
    std::string target_;
    std::string temporary_; // empty when writing the target itself
    std::vector<char> buffer_;
    bool failed_ = false;
};

// `bytes` as the whole new contents of `path`, through a ReplacingFileWriter.
bool WriteFileReplacing(const std::string& path, std::string_view bytes,
                        const ReplaceOptions& options = {});

} // namespace scrib
