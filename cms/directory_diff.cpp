/*
 * Gathers every regular file under both roots into one map keyed by relative path, recording on
 * which side each stands and its size there, then classifies each path in the map's sorted order.
 * A path on one side only needs no reading, and unequal sizes differ without reading. Equal sizes
 * are compared byte by byte in blocks. When white-space or case options are set, a pair whose
 * bytes differ is compared again line by line with DiffLines. Both roots must be collected before
 * any path is classified, because presence on the other side decides the case.
 */
#include "cms/directory_diff.h"

#include "cms/cms_error.h"
#include "cms/cms_messages.h"
#include "cms/diff_engine.h"
#include "cms/text_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fnmatch.h>
#include <map>
#include <unistd.h>

namespace scrib::cms {

namespace {

namespace fs = std::filesystem;

// A path found under one directory or both, with its sizes there.
struct FoundFile {
    // The sizes are read during the walk and decide, before any file is opened, whether a byte
    // comparison is needed at all.
    std::uintmax_t firstSize = 0;
    std::uintmax_t secondSize = 0;
    bool inFirst = false;
    bool inSecond = false;
};

// Adds to `files` each regular file under `root` whose name matches the pattern, marking the side
// given by `first`. A root that is not a directory, or a walk that stops on an error, raises
// CmsFileNotFound.
void collect(const DirectoryDiffRequest& request, const std::string& root, bool first,
             std::map<std::string, FoundFile>& files) {
    std::error_code error;
    if (!fs::is_directory(root, error))
        Fail(Msg::CmsFileNotFound, root);
    // The root's length with one separator after it: for root "a/b", "a/b/x/y.c" is stored as
    // "x/y.c", so both sides key the same file alike.
    const std::size_t prefix = (fs::path(root) / "").native().size();
    const auto take = [&](const fs::directory_entry& entry) {
        std::error_code status;
        if (!entry.is_regular_file(status))
            return;
        const std::string name = entry.path().filename().string();
        // fnmatch sees the file name alone, not its relative path, so "*.c" selects matching files
        // in every subdirectory.
        if (!request.pattern.empty() && ::fnmatch(request.pattern.c_str(), name.c_str(), 0) != 0)
            return;
        // Below `prefix`: the iterator's paths all begin with it.
        FoundFile& found = files[entry.path().native().substr(prefix)];
        (first ? found.inFirst : found.inSecond) = true;
        (first ? found.firstSize : found.secondSize) = entry.file_size(status);
    };
    // skip_permission_denied passes over subdirectories that cannot be opened; any other error
    // ends the loop and is raised below.
    if (request.recursive) {
        for (fs::recursive_directory_iterator
                 it(root, fs::directory_options::skip_permission_denied, error),
             end;
             !error && it != end; it.increment(error))
            take(*it);
    } else {
        for (fs::directory_iterator it(root, fs::directory_options::skip_permission_denied, error),
             end;
             !error && it != end; it.increment(error))
            take(*it);
    }
    if (error)
        Fail(Msg::CmsFileNotFound, root);
}

// Owns one read-only descriptor, which is -1 when open fails. Copies are deleted so that the
// descriptor is closed exactly once.
class FileDescriptor {
public:
    explicit FileDescriptor(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY)) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads as much of `buffer` as the file still has; -1 on a read error.
ssize_t readBlock(int fd, char* buffer, std::size_t size) {
    // Loops because read may return fewer bytes than asked. EINTR is retried, and 0 means end of
    // file, so a result below `size` happens only at the end of the file.
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, buffer + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

// Two files of `size` bytes each (as listed): one read per block and file.
FileComparison compareBytes(const std::string& a, const std::string& b, std::uintmax_t size) {
    FileDescriptor first(a), second(b);
    if (first.get() < 0 || second.get() < 0)
        return FileComparison::Unreadable;
    constexpr std::size_t kBlock = 64 * 1024;
    // Static thread-local buffers keep 128 KiB off the stack and are not reallocated on each call;
    // each thread has its own pair.
    static thread_local std::array<char, kBlock> left, right;
    // Reads at most `size` bytes: 150000 gives blocks of 65536, 65536 and 18928.
    for (std::uintmax_t remaining = size; remaining > 0;) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uintmax_t>(kBlock, remaining));
        const ssize_t gotLeft = readBlock(first.get(), left.data(), want);
        const ssize_t gotRight = readBlock(second.get(), right.data(), want);
        if (gotLeft < 0 || gotRight < 0)
            return FileComparison::Unreadable;
        // A file that shrank since it was listed differs.
        if (gotLeft != gotRight || static_cast<std::size_t>(gotLeft) != want ||
            std::memcmp(left.data(), right.data(), want) != 0)
            return FileComparison::Different;
        remaining -= want;
    }
    return FileComparison::Identical;
}

// Unreadable when either file fails to read as lines; identical when DiffLines reports no change
// under the given options.
FileComparison compareLines(const std::string& a, const std::string& b, unsigned options) {
    const std::optional<TextLines> first = ReadTextLines(a);
    const std::optional<TextLines> second = ReadTextLines(b);
    if (!first || !second)
        return FileComparison::Unreadable;
    return DiffLines(first->lines, second->lines, options).empty() ? FileComparison::Identical
                                                                   : FileComparison::Different;
}

} // namespace

std::vector<ComparedFile> CompareDirectories(const DirectoryDiffRequest& request) {
    std::map<std::string, FoundFile> files;
    collect(request, request.first, true, files);
    collect(request, request.second, false, files);
    // Only the two line options are passed on; any other bits in request.options are ignored.
    const unsigned lineOptions = request.options & (kDiffIgnoreWhiteSpace | kDiffIgnoreCase);
    std::vector<ComparedFile> result;
    result.reserve(files.size());
    for (const auto& [path, found] : files) {
        ComparedFile file{path, FileComparison::Identical};
        if (!found.inSecond)
            file.result = FileComparison::OnlyInFirst;
        else if (!found.inFirst)
            file.result = FileComparison::OnlyInSecond;
        else {
            const std::string a = (fs::path(request.first) / path).string();
            const std::string b = (fs::path(request.second) / path).string();
            // Files of different sizes differ without being read.
            file.result = found.firstSize != found.secondSize ? FileComparison::Different
                                                              : compareBytes(a, b, found.firstSize);
            // Only a pair that byte comparison found different is re-read as lines; an Unreadable
            // result stays as it is.
            if (file.result == FileComparison::Different && lineOptions)
                file.result = compareLines(a, b, lineOptions);
        }
        result.push_back(std::move(file));
    }
    return result;
}

// True for OnlyInFirst, OnlyInSecond and Unreadable entries as well; false for an empty result.
bool AnyDifference(const std::vector<ComparedFile>& result) {
    return std::any_of(result.begin(), result.end(), [](const ComparedFile& file) {
        return file.result != FileComparison::Identical;
    });
}

} // namespace scrib::cms
