// The safe replacement of a file: the old file or the new one, never a mixture,
// even when the writer is killed; mode, owner and links kept; the in-place
// fallback where no file can be made beside the target.
#include "base/replacing_file_writer.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace scrib {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Each test gets its own temporary directory, so entries() sees only what that test and the writer
// made.
class ReplacingFileWriterTest : public ::testing::Test {
protected:
    // The names are sorted because directory_iterator gives no fixed order. After a write, the
    // sorted list shows that nothing was left beside the target.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir;
};

// lstat reports a symbolic link itself rather than its target. If the call fails, the
// zero-initialised struct comes back and the mode checks fail.
struct stat statusOf(const std::string& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status;
}

TEST_F(ReplacingFileWriterTest, ReplacesTheContentsAndKeepsModeAndOwner) {
    const std::string path = dir.file("a.c");
    // The old text is longer than the new one, so any old tail bytes left after the write would
    // show in the comparison.
    WriteFile(path, "old contents that are longer than the new ones\n");
    ::chmod(path.c_str(), 0640);
    // Only a privileged process can give the new file to another owner.
    const bool privileged = ::geteuid() == 0;
    if (privileged) {
        // The ids 1234 and 5678 need no matching user or group, and only a privileged chown can
        // set them.
        ASSERT_EQ(::chown(path.c_str(), 1234, 5678), 0);
    }

    ASSERT_TRUE(WriteFileReplacing(path, "new\n"));
    EXPECT_EQ(ReadFile(path), "new\n");
    const struct stat status = statusOf(path);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits of st_mode.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    if (privileged) {
        EXPECT_EQ(status.st_uid, 1234u);
        EXPECT_EQ(status.st_gid, 5678u);
    }
    EXPECT_EQ(entries(), std::vector<std::string>{"a.c"}) << "no temporary left";
}

TEST_F(ReplacingFileWriterTest, ANewFileGetsTheGivenModeOrTheUsualOne) {
    // Fixing the mask at 022 makes the usual mode predictable: 0666 & ~022 = 0644. The previous
    // mask is put back right after the two writes.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(WriteFileReplacing(dir.file("plain"), "x"));
    // 0600 has no bit that the mask 022 clears, so it must read back as 0600 unchanged.
    ASSERT_TRUE(WriteFileReplacing(dir.file("private"), "x", {.mode = 0600}));
    ::umask(mask);
    EXPECT_EQ(statusOf(dir.file("plain")).st_mode & 07777, 0644u);
    EXPECT_EQ(statusOf(dir.file("private")).st_mode & 07777, 0600u);
}

TEST_F(ReplacingFileWriterTest, ASymbolicLinkIsFollowedAndStays) {
    fs::create_directory(dir.path() / "real");
    const std::string target = dir.file("real/a.c");
    WriteFile(target, "old\n");
    // The relative link target is resolved from the link's own directory, not from the current
    // directory.
    fs::create_symlink("real/a.c", dir.path() / "link.c");

    ASSERT_TRUE(WriteFileReplacing(dir.file("link.c"), "new\n"));
    // Renaming a new file onto the link's path would turn the link into a regular file; the link
    // must survive while its target gets the new text.
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.c"));
    EXPECT_EQ(ReadFile(target), "new\n");
}

TEST_F(ReplacingFileWriterTest, RefusedTargetsAreLeftAlone) {
    fs::create_directory(dir.path() / "sub");
    EXPECT_FALSE(WriteFileReplacing(dir.file("sub"), "x")) << "a directory";
    EXPECT_FALSE(WriteFileReplacing(dir.file("missing/a.c"), "x")) << "no such directory";
    EXPECT_TRUE(fs::is_directory(dir.path() / "sub"));

    // A privileged process ignores mode 0444, so the refusal below could not be shown.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind a privileged process";
    const std::string readOnly = dir.file("read-only.c");
    WriteFile(readOnly, "kept\n");
    ::chmod(readOnly.c_str(), 0444);
    EXPECT_FALSE(WriteFileReplacing(readOnly, "x"));
    EXPECT_EQ(ReadFile(readOnly), "kept\n");
    // kReplaceReadOnly lets the write through, and the 0444 mode is kept on the replaced file.
    ASSERT_TRUE(WriteFileReplacing(readOnly, "replaced\n", kReplaceReadOnly));
    EXPECT_EQ(ReadFile(readOnly), "replaced\n");
    EXPECT_EQ(statusOf(readOnly).st_mode & 07777, 0444u);
}

TEST_F(ReplacingFileWriterTest, AWriterGivenUpBeforeItsCommitLeavesTheOldFile) {
    const std::string path = dir.file("a.c");
    WriteFile(path, "old\n");
    {
        ReplacingFileWriter writer;
        ASSERT_TRUE(writer.open(path));
        // The writer leaves scope after this write without a commit, so the target must keep its
        // old text and no temporary may remain.
        ASSERT_TRUE(writer.write(std::string(300000, 'n')));
    }
    EXPECT_EQ(ReadFile(path), "old\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"a.c"});
}

// Makes `directory` refuse new entries, also to a privileged process; false when
// this system cannot.
bool forbidNewEntries(const std::string& directory) {
    // An unprivileged process is stopped by mode 0555. A privileged one ignores modes, so the
    // directory is made immutable through the flags ioctl instead. If the open or either ioctl
    // fails, false is returned and the test skips.
    if (::geteuid() != 0)
        return ::chmod(directory.c_str(), 0555) == 0;
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    const bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                      (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (fd >= 0)
        ::close(fd);
    return done;
}

// Both locks are undone whichever one was used, so the temporary directory can be removed
// afterwards.
void allowNewEntries(const std::string& directory) {
    ::chmod(directory.c_str(), 0755);
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0)
        ::close(fd);
}

TEST_F(ReplacingFileWriterTest, WhereNoFileCanBeMadeBesideItTheTargetIsWrittenInPlace) {
    const std::string locked = dir.file("locked");
    fs::create_directory(locked);
    const std::string path = locked + "/a.c";
    WriteFile(path, "old contents\n");
    if (!forbidNewEntries(locked))
        GTEST_SKIP() << "cannot make a directory that refuses new files here";

    ReplacingFileWriter writer;
    // Results are stored and the directory is unlocked before any ASSERT, because a failing ASSERT
    // returns at once and would leave the directory locked.
    const bool opened = writer.open(path);
    const bool inPlace = writer.writesInPlace();
    const bool written = opened && writer.write("new\n") && writer.commit();
    allowNewEntries(locked);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(inPlace);
    EXPECT_TRUE(written);
    EXPECT_EQ(ReadFile(path), "new\n");
}

TEST_F(ReplacingFileWriterTest, ADeviceIsWrittenInPlace) {
    ReplacingFileWriter writer;
    // A character device cannot be replaced by rename, so the writer must write into it, and
    // /dev/null must stay a device.
    ASSERT_TRUE(writer.open("/dev/null"));
    EXPECT_TRUE(writer.writesInPlace());
    EXPECT_TRUE(writer.write("discarded") && writer.commit());
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A child process writes `contents` over `path` and is killed: by the parent at
// the moment the hook reports the new file complete, when `atHook`, else after
// `delay` microseconds, wherever the writer then is.
void writeInAChildAndKillIt(const std::string& path, const std::string& contents, bool atHook,
                            useconds_t delay) {
    // The child writes one byte into this pipe when it reaches its point, and the parent blocks in
    // read until then.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The hook is a lambda without captures, and a static local can be named in it without
        // being captured.
        static int readyFd = ready[1];
        if (atHook)
            ReplacingFileWriter::beforeRenameForTesting = [] {
                if (::write(readyFd, "r", 1) == 1)
                    ::pause();
            };
        else if (::write(readyFd, "s", 1) != 1)
            ::_exit(1);
        // This loop has no exit; the child ends only by the parent's SIGKILL.
        for (;;)
            WriteFileReplacing(path, contents);
    }
    ::close(ready[1]);
    char signal = 0;
    // The parent closed its write end, so if the child exits without writing, read returns 0
    // instead of hanging, and the expectation on got fails.
    const ssize_t got = ::read(ready[0], &signal, 1);
    ::close(ready[0]);
    if (!atHook)
        ::usleep(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(got, 1);
    // WIFSIGNALED tells the kill apart from an _exit(1) in the child.
    EXPECT_TRUE(WIFSIGNALED(status));
}

TEST_F(ReplacingFileWriterTest, AWriterKilledBeforeItsRenameLeavesTheOldFile) {
    const std::string path = dir.file("a.c");
    const std::string old(100000, 'o');
    WriteFile(path, old);
    writeInAChildAndKillIt(path, std::string(200000, 'n'), true, 0);
    EXPECT_EQ(ReadFile(path), old);
    // What the killed writer left beside it does not stop the next one.
    ASSERT_TRUE(WriteFileReplacing(path, "next\n"));
    EXPECT_EQ(ReadFile(path), "next\n");
}

TEST_F(ReplacingFileWriterTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
    const std::string path = dir.file("a.c");
    const std::string old(3000000, 'o');
    const std::string replacement(2000000, 'n');
    // Twenty runs are killed at delays from 0 to 38000 microseconds, in steps of 2000. The large
    // texts keep each write long enough for the kills to land at different stages.
    for (useconds_t delay = 0; delay < 40000; delay += 2000) {
        WriteFile(path, old);
        writeInAChildAndKillIt(path, replacement, false, delay);
        const std::string found = ReadFile(path);
        // The two texts differ in size and letter, so any mixture matches neither.
        EXPECT_TRUE(found == old || found == replacement)
            << "after " << delay << " us: " << found.size() << " bytes";
    }
}

} // namespace
} // namespace scrib
