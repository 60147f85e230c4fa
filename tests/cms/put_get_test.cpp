// Put and Get on a CMS directory: revisions stored and given back, the questions,
// locks between users, dates, semaphores, binary files and damaged archives.
#include "cms/archive_semaphore.h"
#include "cms/cms_log.h"
#include "cms/lock_file.h"
#include "cms/text_file.h"
#include "tests/cms/cms_fixture.h"

#include <sys/stat.h>

namespace scrib::cms::testing {
namespace {

using platform::ScriptedUi;

class PutGet : public CmsTest {
protected:
    std::string archiveBytes(const std::string& name) const {
        return testing_support::ReadFile(archivePath(name));
    }
    AdminRequest lockRequest(std::string revision) const {
        AdminRequest request;
        request.workingFile = "FOO.C";
        request.action = AdminAction::Lock;
        request.revision = std::move(revision);
        return request;
    }
};

TEST_F(PutGet, RevisionsAreStoredAsScriptsAndComeBack) {
    EXPECT_EQ(put("FOO.C", "a\nb\n", kPutKeepSource, "first"), 1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"FOO.C becomes " + archivePath("FOO.C"),
                                                 "Initial revision: 1.1",
                                                 "Put command done. Termination code 1"}));
    EXPECT_EQ(pane_.lines().front(), "Command: 'put':" + std::string(70 - 15, '-'));
    EXPECT_EQ(put("FOO.C", "a\r\nB\r\nc\r\n"), 1);
    EXPECT_EQ(shown()[1], "New revision 1.2, last revision was 1.1");

    const Archive stored = archive("FOO.C");
    EXPECT_EQ(stored.head, "1.2");
    EXPECT_EQ(stored.description, "first\n");
    const Delta& first = *stored.findDelta("1.1");
    EXPECT_EQ(first.log, "Initial revision\n");
    EXPECT_EQ(first.author, "JOE");
    EXPECT_EQ(first.date, "2024.3.1.9.0.0");
    EXPECT_EQ(first.text.decoded().front(), 'd') << "the old head is kept as a script";
    EXPECT_EQ(stored.findDelta("1.2")->log, "change\n");
    EXPECT_EQ(revision("FOO.C", "1.1"), "a\nb\n");
    EXPECT_EQ(revision("FOO.C", "1.2"), "a\nB\nc\n");

    EXPECT_EQ(get("FOO.C", "1.1"), 1);
    EXPECT_EQ(read("FOO.C"), "a\r\nb\r\n");
    EXPECT_EQ(shown(), (std::vector<std::string>{archivePath("FOO.C") + " becomes FOO.C",
                                                 "revision 1.1", "'GET' done. return code 1"}));
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{
                  "put        1.1r   1b   0f   1t 2024.3.1.9.0.0c 2024.3.1.9.1.0o JOE FOO.C",
                  "put        1.2r   1b   0f   2t 2024.3.1.9.2.0c 2024.3.1.9.3.0o JOE FOO.C",
                  "get        1.1r   2b   0f   2t 2024.3.1.9.0.0c 2024.3.1.9.4.0o JOE FOO.C"}));
    EXPECT_TRUE(ui_.shown().empty());
    EXPECT_FALSE(exists("CMS/_FOO.C_"));
}

// A last line without its line end stays so through the stored scripts, in both
// directions, and after revisions between are deleted.
TEST_F(PutGet, LastLinesWithoutLineEndsComeBackAsTheyWere) {
    const std::vector<std::string> texts = {"a\nb", "a\nb\n", "a\nc", "a\nc\nd", "", "x\n", "x"};
    for (const std::string& text : texts)
        ASSERT_EQ(put("FOO.C", text), 1) << text;
    const auto crLf = [](const std::string& text) {
        std::string result;
        for (char c : text)
            result += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return result;
    };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string number = "1." + std::to_string(i + 1);
        ASSERT_EQ(get("FOO.C", number), 1) << number;
        EXPECT_EQ(read("FOO.C"), crLf(texts[i])) << number;
    }

    AdminRequest remove;
    remove.workingFile = "FOO.C";
    remove.action = AdminAction::Delete;
    remove.names = {"1.2", "1.5"};
    ASSERT_EQ(admin(remove), 1);
    for (const std::size_t i : {0u, 2u, 3u, 5u, 6u}) {
        const std::string number = "1." + std::to_string(i + 1);
        ASSERT_EQ(get("FOO.C", number), 1) << number;
        EXPECT_EQ(read("FOO.C"), crLf(texts[i])) << number << " after the deletion";
    }
}

TEST_F(PutGet, WorkingFileIsErasedUnlessKept) {
    EXPECT_EQ(put("FOO.C", "one\n", 0), 1);
    EXPECT_FALSE(exists("FOO.C"));
    EXPECT_EQ(get("FOO.C"), 1);
    EXPECT_EQ(read("FOO.C"), "one\r\n");
    EXPECT_EQ(put("FOO.C", "two\n", kPutKeepSource), 1);
    EXPECT_TRUE(exists("FOO.C"));
}

TEST_F(PutGet, UnchangedFileIsStoredOnlyWhenTheUserSaysSo) {
    ASSERT_EQ(put("FOO.C", "same\n"), 1);
    const std::string before = archiveBytes("FOO.C");

    ui_.answerNo();
    EXPECT_EQ(put("FOO.C", "same\r\n"), 0);
    EXPECT_EQ(ui_.texts(ScriptedUi::Kind::YesNo).back(),
              "File FOO.C is identical to revision 1.1 Save anyway?");
    EXPECT_EQ(shown()[2], "put aborted FOO.C not erased.");
    EXPECT_EQ(archiveBytes("FOO.C"), before);
    EXPECT_TRUE(exists("FOO.C"));

    ui_.answerNo();
    EXPECT_EQ(put("FOO.C", "same\n", 0), 0);
    EXPECT_FALSE(exists("FOO.C")) << "without Keep source the unchanged file goes";
    EXPECT_EQ(archiveBytes("FOO.C"), before);

    EXPECT_EQ(put("FOO.C", "same\n", kPutKeepSource | kPutNoMessages), 0);
    EXPECT_EQ(pane_.lines().back(), "File FOO.C is identical to revision 1.1");

    ui_.answerYes();
    EXPECT_EQ(put("FOO.C", "same\n"), 1);
    EXPECT_EQ(archive("FOO.C").head, "1.2");
}

TEST_F(PutGet, LockedOlderRevisionGrowsABranchAndTheLockGoes) {
    for (const char* text : {"1\n", "1\n2\n", "1\n2\n3\n", "1\n2\n3\n4\n"})
        ASSERT_EQ(put("FOO.C", text), 1);
    ASSERT_EQ(admin(lockRequest("1.2")), 1);
    EXPECT_EQ(put("FOO.C", "1\n2\nbranch\n", kPutKeepSource | kPutLock), 1);
    const Archive stored = archive("FOO.C");
    EXPECT_EQ(stored.head, "1.4");
    EXPECT_EQ(stored.findDelta("1.2")->branches, std::vector<std::string>{"1.2.1.1"});
    ASSERT_EQ(stored.locks.size(), 1u);
    EXPECT_EQ(stored.locks[0].number, "1.2.1.1") << "the lock moved to the new revision";
    EXPECT_EQ(revision("FOO.C", "1.2.1.1"), "1\n2\nbranch\n");
    EXPECT_EQ(revision("FOO.C", "1.4"), "1\n2\n3\n4\n");
    // The next Put follows the lock along the branch.
    EXPECT_EQ(put("FOO.C", "1\n2\nbranch\nmore\n"), 1);
    EXPECT_EQ(revision("FOO.C", "1.2.1.2"), "1\n2\nbranch\nmore\n");
    EXPECT_TRUE(archive("FOO.C").locks.empty());
}

TEST_F(PutGet, AnotherUsersLockRefusesThePut) {
    ASSERT_EQ(put("FOO.C", "joe\n"), 1);
    ASSERT_EQ(get("FOO.C", "", kGetOverwrite | kGetLock), 1);
    EXPECT_EQ(shown()[1], "revision 1.1 (locked)");
    const std::string before = archiveBytes("FOO.C");
    context_.user = "ANN";
    EXPECT_EQ(put("FOO.C", "ann\n"), 0);
    EXPECT_EQ(ui_.errors(), std::vector<std::string>{"Version 1.1 locked by JOE"});
    EXPECT_EQ(archiveBytes("FOO.C"), before);
    EXPECT_EQ(logLines().back(), "error Version 1.1 locked by JOE ANN");
    // Nor can she take the lock or remove it.
    EXPECT_EQ(admin(lockRequest("1.1")), 0);
    AdminRequest unlock = lockRequest("1.1");
    unlock.action = AdminAction::Unlock;
    EXPECT_EQ(admin(unlock), 0);
    EXPECT_EQ(ui_.errors().back(), "1.1 still locked by JOE");
    EXPECT_EQ(archiveBytes("FOO.C"), before);
}

TEST_F(PutGet, GetAsksBeforeItLocksAndNoChangesNothing) {
    ASSERT_EQ(put("FOO.C", "stored\n"), 1);
    write("FOO.C", "work in progress\n");
    const std::string before = archiveBytes("FOO.C");
    ui_.answerNo();
    EXPECT_EQ(get("FOO.C", "", kGetLock), 0);
    EXPECT_EQ(ui_.texts(ScriptedUi::Kind::YesNo).back(), "FOO.C exists already. Erase it?");
    EXPECT_EQ(shown()[1], "FOO.C exists alredy Get stopped.");
    EXPECT_EQ(archiveBytes("FOO.C"), before) << "no lock was set";
    EXPECT_EQ(read("FOO.C"), "work in progress\n");

    ui_.answerYes();
    EXPECT_EQ(get("FOO.C", "", kGetLock), 1);
    EXPECT_EQ(read("FOO.C"), "stored\r\n");
    EXPECT_EQ(archive("FOO.C").locks[0].name, "JOE");

    // Forced by the project's option, nothing is asked.
    context_.getOverwrites = true;
    EXPECT_EQ(get("FOO.C"), 1);
    EXPECT_EQ(ui_.pendingAnswers(), 0u);
}

TEST_F(PutGet, DatesStayInOrderWhateverTheClockSays) {
    const ArchiveDate fixed{2024, 10, 27, 2, 30, 0};
    context_.now = [&] { return fixed; };
    for (const char* text : {"a\n", "b\n", "c\n"})
        ASSERT_EQ(put("FOO.C", text), 1);
    // The clock set back an hour, as when summer time ends.
    const ArchiveDate earlier{2024, 10, 27, 1, 45, 0};
    context_.now = [&] { return earlier; };
    ASSERT_EQ(put("FOO.C", "d\n"), 1);
    const Archive stored = archive("FOO.C");
    EXPECT_EQ(stored.findDelta("1.1")->date, "2024.10.27.2.30.0");
    EXPECT_EQ(stored.findDelta("1.2")->date, "2024.10.27.2.30.1");
    EXPECT_EQ(stored.findDelta("1.3")->date, "2024.10.27.2.30.2");
    EXPECT_EQ(stored.findDelta("1.4")->date, "2024.10.27.2.30.3");
    EXPECT_EQ(shown()[2], "Date 2024.10.27.1.45.0 is not later than 2024.10.27.2.30.2 in "
                          "existing revision 1.3: the new revision is dated 2024.10.27.2.30.3");
    EXPECT_EQ(logLines().size(), 5u) << "only the clock an hour behind is logged as a warning";
    EXPECT_TRUE(ui_.errors().empty());
}

TEST_F(PutGet, SemaphoreInUseStopsEveryOperationAndALeftOneIsTakenOver) {
    ASSERT_EQ(put("FOO.C", "x\n"), 1);
    const std::string inUse = "CMS file " + archivePath("FOO.C") + " is in use";
    {
        ArchiveSemaphore other(archivePath("FOO.C"), "ANN", {});
        EXPECT_EQ(put("FOO.C", "y\n"), 0);
        EXPECT_EQ(get("FOO.C"), 0);
        EXPECT_EQ(admin(lockRequest("")), 0);
        EXPECT_EQ(ui_.errors(), std::vector<std::string>(3, inUse));
        EXPECT_TRUE(other.release());
    }
    write("CMS/_FOO.C_", "ANN|" + archivePath("FOO.C") + "|2024.1.1.0.0.0\n");
    EXPECT_EQ(put("FOO.C", "y\n"), 1);
    EXPECT_NE(shown()[1].find("was left by an operation that stopped"), std::string::npos);
    EXPECT_FALSE(exists("CMS/_FOO.C_"));
}

TEST_F(PutGet, AccessListKeepsOthersOut) {
    ASSERT_EQ(put("FOO.C", "x\n"), 1);
    AdminRequest access;
    access.workingFile = "FOO.C";
    access.action = AdminAction::SetAccessList;
    access.names = {"ann", "JOE"};
    ASSERT_EQ(admin(access), 1);
    EXPECT_EQ(archive("FOO.C").accessList, (std::vector<std::string>{"ann", "JOE"}));
    context_.user = "BOB";
    EXPECT_EQ(get("FOO.C"), 0);
    EXPECT_EQ(put("FOO.C", "y\n"), 0);
    EXPECT_EQ(ui_.errors(), std::vector<std::string>(2, "User BOB not on the access list"));
    context_.user = "ANN";
    EXPECT_EQ(put("FOO.C", "y\n"), 1);
    access.names = {"not valid"};
    EXPECT_EQ(admin(access), 0);
    EXPECT_EQ(ui_.errors().back(), "The user name 'not valid' cannot stand in an access list");
}

TEST_F(PutGet, BinaryFilesRoundTripEachUnderItsOwnName) {
    const std::string bitmap("BM\0\x01\xff\r\n\n", 8);
    const std::string icon("\0\0\x01\x00", 4);
    EXPECT_EQ(put("FOO.BMP", bitmap), 1);
    EXPECT_EQ(put("FOO.ICO", icon), 1);
    EXPECT_FALSE(exists("FOO.UUE"));
    EXPECT_EQ(archive("FOO.BMP").binary, 1);
    EXPECT_EQ(put("FOO.BMP", bitmap + "more"), 1);
    EXPECT_EQ(get("FOO.BMP", "1.1"), 1);
    EXPECT_EQ(read("FOO.BMP"), bitmap);
    EXPECT_EQ(get("FOO.ICO"), 1);
    EXPECT_EQ(read("FOO.ICO"), icon);

    // A text archive cannot take binary content.
    ASSERT_EQ(put("DATA.TXT", "text\n"), 1);
    EXPECT_EQ(put("DATA.TXT", std::string("a\0b", 3)), 0);
    EXPECT_EQ(ui_.errors().back(), "DATA.TXT holds binary data, but its CMS file " +
                                       archivePath("DATA.TXT") +
                                       " stores text: put it under another name");
}

TEST_F(PutGet, DamagedArchiveIsReportedAndLeftAsItWas) {
    const std::string damaged = "This is a CMS file. Do NOT edit!\r\nHead 1.1;\r\nAccess ;\r\n"
                                "RevNames ;\r\nLocks ;\r\n\r\n1.1\r\nDate 2000.1.1.0.0.0;\r\n";
    write("CMS/FOO.C", damaged);
    write("FOO.C", "mine\n");
    EXPECT_EQ(put("FOO.C", "mine\n"), 0);
    EXPECT_EQ(get("FOO.C"), 0);
    EXPECT_EQ(ui_.errors(), std::vector<std::string>(2, "Missing Author"));
    EXPECT_EQ(archiveBytes("FOO.C"), damaged);
    EXPECT_EQ(read("FOO.C"), "mine\n");
    EXPECT_FALSE(exists("CMS/_FOO.C_"));
}

TEST_F(PutGet, ReadOnlyArchivesStayReadOnlyAndWritable) {
    context_.readOnlyArchives = true;
    ASSERT_EQ(put("FOO.C", "a\n"), 1);
    struct stat status {};
    ASSERT_EQ(::stat(archivePath("FOO.C").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0222, 0u);
    EXPECT_EQ(put("FOO.C", "b\n"), 1);
    EXPECT_EQ(archive("FOO.C").head, "1.2");
}

TEST_F(PutGet, RequestedNumbersAndSymbolicNames) {
    write("FOO.C", "a\n");
    ASSERT_EQ(CmsPut(context_, {"FOO.C", "2", "REL", "first", kPutKeepSource}), 1);
    write("FOO.C", "b\n");
    ASSERT_EQ(CmsPut(context_, {"FOO.C", "", "REL", "second", kPutKeepSource}), 1);
    const Archive stored = archive("FOO.C");
    EXPECT_EQ(stored.head, "2.2");
    ASSERT_EQ(stored.revNames.size(), 1u);
    EXPECT_EQ(stored.revNames[0].number, "2.2") << "the name moved to the new revision";
    EXPECT_EQ(stored.findDelta("2.1")->log, "first\n");
    EXPECT_EQ(CmsPut(context_, {"FOO.C", "", "9lives", "", kPutKeepSource}), 0);
    EXPECT_NE(ui_.errors().back().find("The symbolic name '9lives'"), std::string::npos);
}

TEST_F(PutGet, FiltersPickTheLatestMatchingRevision) {
    ASSERT_EQ(put("FOO.C", "joe 1\n"), 1);
    context_.user = "ANN";
    ASSERT_EQ(put("FOO.C", "ann\n"), 1);
    context_.user = "JOE";
    ASSERT_EQ(put("FOO.C", "joe 2\n"), 1);
    GetRequest request{"FOO.C", "", "", kGetOverwrite, {}};
    request.filter.author = "ann";
    EXPECT_EQ(CmsGet(context_, request), 1);
    EXPECT_EQ(read("FOO.C"), "ann\r\n");
    request.filter = {"2024.3.1.9.1.0", "", ""};
    EXPECT_EQ(CmsGet(context_, request), 1);
    EXPECT_EQ(read("FOO.C"), "joe 1\r\n");
    request.filter = {"2000.1.1.0.0.0", "", ""};
    EXPECT_EQ(CmsGet(context_, request), 0);
    EXPECT_EQ(ui_.errors().back(), "Cannot find revision on branch 1 with a date before "
                                   "2000.1.1.0.0.0, author <any>, and state <any>.");
}

TEST_F(PutGet, BusyLogIsReportedAndTheOperationGoesOn) {
    LockFile logLock;
    ASSERT_EQ(logLock.take(cmsDir_ + "/_LOGFILE.LO_", "", IsLockText).outcome,
              LockFile::Outcome::Taken);
    EXPECT_EQ(put("FOO.C", "x\n"), 1);
    EXPECT_EQ(shown()[2], "Log file locked. No log");
    logLock.release();
    EXPECT_FALSE(exists("CMS/LOGFILE.LOG"));
    // A lock file left by a process that died is taken over.
    write("CMS/_LOGFILE.LO_", "");
    EXPECT_EQ(put("FOO.C", "y\n"), 1);
    EXPECT_EQ(logLines().size(), 1u);
    EXPECT_FALSE(exists("CMS/_LOGFILE.LO_"));
}

TEST_F(PutGet, UserNamesMustReadBack) {
    for (const char* user : {"", "john.doe", "a:b", "9to5"}) {
        context_.user = user;
        EXPECT_EQ(put("FOO.C", "x\n"), 0) << user;
    }
    EXPECT_EQ(ui_.errors().front(), "No CMS user name: the operation is stopped");
    EXPECT_FALSE(exists("CMS/FOO.C"));
}

} // namespace
} // namespace scrib::cms::testing
