// Lock files and archive semaphores: taken by one process at a time, one left by
// a process that died taken over, nothing else ever touched.
#include "cms/archive_semaphore.h"
#include "cms/cms_error.h"
#include "cms/lock_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace scrib::cms {
namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

bool anyText(std::string_view) {
    return true;
}

TEST(LockFile, OneHolderAtATimeAndReleaseRemovesOnlyItsOwnFile) {
    testing_support::TempDir dir;
    const std::string path = dir.file("_FOO.C_");
    LockFile first, second;
    EXPECT_EQ(first.take(path, "JOE|FOO.C|2024.1.1.0.0.0\n", IsLockText).outcome,
              LockFile::Outcome::Taken);
    EXPECT_EQ(ReadFile(path), "JOE|FOO.C|2024.1.1.0.0.0\n");
    const LockFile::Result busy = second.take(path, "ANN", IsLockText);
    EXPECT_EQ(busy.outcome, LockFile::Outcome::Busy);
    EXPECT_EQ(busy.previousText, "JOE|FOO.C|2024.1.1.0.0.0\n");
    EXPECT_EQ(LockFile::probe(path, IsLockText), LockFile::State::Held);
    EXPECT_TRUE(first.release());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(LockFile::probe(path, IsLockText), LockFile::State::Absent);

    // Someone removes the file and another process makes its own: the first
    // holder's release leaves the newcomer's file alone.
    ASSERT_EQ(first.take(path, "JOE", anyText).outcome, LockFile::Outcome::Taken);
    std::filesystem::remove(path);
    WriteFile(path, "OTHER");
    EXPECT_FALSE(first.release());
    EXPECT_EQ(ReadFile(path), "OTHER");
    // Only the lock file is left in the directory: no private file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(LockFile, FileLeftByAGoneProcessIsTakenOverButNoArchiveEver) {
    testing_support::TempDir dir;
    const std::string path = dir.file("_FOO.C_");
    // A file nobody holds a lock on: its process is gone.
    WriteFile(path, "ANN|CMS/FOO.C|2024.1.1.0.0.0\n");
    EXPECT_EQ(LockFile::probe(path, IsLockText), LockFile::State::Left);
    LockFile lock;
    const LockFile::Result result = lock.take(path, "JOE\n", IsLockText);
    EXPECT_EQ(result.outcome, LockFile::Outcome::TakenOver);
    EXPECT_EQ(result.previousText, "ANN|CMS/FOO.C|2024.1.1.0.0.0\n");
    EXPECT_EQ(ReadFile(path), "JOE\n");
    lock.release();

    // An archive that happens to carry the name is never replaced.
    const std::string archive = "This is a CMS file. Do NOT edit!\r\nHead ;\r\n";
    WriteFile(path, archive);
    EXPECT_EQ(LockFile::probe(path, IsLockText), LockFile::State::Foreign);
    EXPECT_EQ(lock.take(path, "JOE\n", IsLockText).outcome, LockFile::Outcome::Busy);
    EXPECT_EQ(ReadFile(path), archive);
}

TEST(LockFile, ExcludesOtherProcesses) {
    // Four processes add 1 to a counter file 100 times each, each time under the
    // lock; a lost update would show as a smaller total.
    testing_support::TempDir dir;
    const std::string lockPath = dir.file("lock");
    const std::string counter = dir.file("counter");
    WriteFile(counter, "0");
    constexpr int kProcesses = 4, kRounds = 100;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int round = 0; round < kRounds;) {
                LockFile lock;
                if (lock.take(lockPath, "x", anyText).outcome != LockFile::Outcome::Taken) {
                    ::usleep(100);
                    continue;
                }
                const int value = std::stoi(ReadFile(counter));
                WriteFile(counter, std::to_string(value + 1));
                if (!lock.release())
                    ::_exit(2);
                ++round;
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(ReadFile(counter), std::to_string(kProcesses * kRounds));
}

TEST(ArchiveSemaphore, Names) {
    const std::string longName(260 - 2, 'N');
    const std::pair<std::string, std::string> cases[] = {
        {"CMS/FOO.C", "CMS/_FOO.C_"},
        {"/a/b/CMS/x.tar.gz", "/a/b/CMS/_x.tar.gz_"},
        {"FOO.C", "./_FOO.C_"},
        {"CMS/" + std::string(253, 'A'), "CMS/_" + std::string(253, 'A') + "_"},
        {"CMS/" + std::string(254, 'A'), "CMS/_AAAAAAAA.____"},
        {"CMS/" + std::string(250, 'B') + ".HEADER", "CMS/_BBBBBBBB.HEA_"},
        {"CMS/AB" + std::string(250, 'x') + ".C", "CMS/_ABxxxxxx.C___"},
    };
    for (const auto& [archive, semaphore] : cases)
        EXPECT_EQ(SemaphorePath(archive), semaphore) << archive.size();
}

TEST(ArchiveSemaphore, InUseLeftAndReleased) {
    testing_support::TempDir dir;
    const std::string archive = dir.file("FOO.C");
    std::vector<std::string> notices;
    const auto notice = [&](const std::string& text) { notices.push_back(text); };
    {
        ArchiveSemaphore semaphore(archive, "JOE", notice);
        const std::string text = ReadFile(dir.file("_FOO.C_"));
        EXPECT_EQ(text.substr(0, 4 + archive.size() + 1), "JOE|" + archive + "|");
        try {
            ArchiveSemaphore::check(archive, notice);
            ADD_FAILURE();
        } catch (const CmsError& error) {
            EXPECT_EQ(error.what(), "CMS file " + archive + " is in use");
        }
        EXPECT_THROW(ArchiveSemaphore(archive, "ANN", notice), CmsError);
        EXPECT_TRUE(semaphore.release());
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("_FOO.C_")));

    WriteFile(dir.file("_FOO.C_"), "ANN|" + archive + "|2024.1.1.0.0.0\n");
    ArchiveSemaphore::check(archive, notice);
    EXPECT_FALSE(std::filesystem::exists(dir.file("_FOO.C_"))) << "a left one is cleared";
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], dir.file("_FOO.C_") + " was left by an operation that stopped (ANN|" +
                              archive + "|2024.1.1.0.0.0); taken over");
}

} // namespace
} // namespace scrib::cms
