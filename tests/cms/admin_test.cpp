// Administration of one archive: deleting revisions (texts rebuilt around the
// gaps), the default branch, the description, and how locks are logged.
#include "cms/text_file.h"
#include "tests/cms/cms_fixture.h"

namespace scrib::cms::testing {
namespace {

using platform::ScriptedUi;

// Every test starts from the archive SetUp builds, and texts_ records what each revision held when
// it was stored.
class Admin : public CmsTest {
protected:
    // Trunk 1.1 to 1.4 and, from 1.2, the branch 1.2.1 with 1.2.1.1 and 1.2.1.2.
    void SetUp() override {
        for (const char* text : {"a\n", "a\nb\n", "a\nb\nc\n", "a\nb\nc\nd\n"})
            ASSERT_EQ(put("FOO.C", text), 1);
        // Locking 1.2, which is not the head, makes the next put start the branch 1.2.1 with
        // revision 1.2.1.1.
        ASSERT_EQ(action(AdminAction::Lock, "1.2"), 1);
        ASSERT_EQ(put("FOO.C", "a\nb\nx\n"), 1);
        ASSERT_EQ(action(AdminAction::Lock, "1.2.1.1"), 1);
        ASSERT_EQ(put("FOO.C", "a\nb\nx\ny\n"), 1);
        texts_ = {{"1.1", "a\n"},          {"1.2", "a\nb\n"},        {"1.3", "a\nb\nc\n"},
                  {"1.4", "a\nb\nc\nd\n"}, {"1.2.1.1", "a\nb\nx\n"}, {"1.2.1.2", "a\nb\nx\ny\n"}};
    }

    // Builds a request for FOO.C and returns admin's result; the tests treat 1 as done and 0 as
    // refused.
    int action(AdminAction what, std::string revision = {}, std::vector<std::string> names = {}) {
        AdminRequest request;
        request.workingFile = "FOO.C";
        request.action = what;
        request.revision = std::move(revision);
        request.names = std::move(names);
        return admin(request);
    }

    // Every revision left reads back as it was stored.
    void expectRevisionsExcept(const std::vector<std::string>& gone) {
        // A deleted revision must have no delta left, and every other revision must still check
        // out with its stored text.
        const Archive stored = archive("FOO.C");
        for (const auto& [number, text] : texts_) {
            if (std::find(gone.begin(), gone.end(), number) != gone.end())
                EXPECT_EQ(stored.findDelta(number), nullptr) << number;
            else
                EXPECT_EQ(revision("FOO.C", number), text) << number;
        }
    }

    std::vector<std::pair<std::string, std::string>> texts_;
};

TEST_F(Admin, DeletedRevisionsLeaveEveryOtherTextIntact) {
    const std::vector<std::vector<std::string>> cases = {
        {"1.3"}, {"1.4"}, {"1.4", "1.3"}, {"1.1"}, {"1.2.1.1"}, {"1.2.1.2"},
        {"1.2.1.1", "1.2.1.2", "1.2"},
    };
    const std::string original = testing_support::ReadFile(archivePath("FOO.C"));
    // The original archive is restored before each case, so the deletions of one case do not carry
    // into the next.
    for (const std::vector<std::string>& gone : cases) {
        testing_support::WriteFile(archivePath("FOO.C"), original);
        std::string label;
        for (const std::string& number : gone)
            label += number + " ";
        ASSERT_EQ(action(AdminAction::Delete, "", gone), 1) << label;
        // The last line shown names the last revision of the list.
        EXPECT_EQ(shown().back(), "deleting revision " + gone.back() + " ") << label;
        expectRevisionsExcept(gone);
    }
    testing_support::WriteFile(archivePath("FOO.C"), original);
    EXPECT_EQ(action(AdminAction::Delete, "", {"1.4"}), 1);
    // Deleting the head makes 1.3 the head, so the next put is numbered 1.4 again.
    EXPECT_EQ(archive("FOO.C").head, "1.3");
    EXPECT_EQ(put("FOO.C", "new\n"), 1);
    EXPECT_EQ(revision("FOO.C", "1.4"), "new\n") << "the number is free again";
}

TEST_F(Admin, DeletionRulesAndTheQuestionBeforeDeletingEverything) {
    const std::string before = testing_support::ReadFile(archivePath("FOO.C"));
    // 1.2 carries the branch 1.2.1, so it cannot go.
    EXPECT_EQ(action(AdminAction::Delete, "", {"1.2"}), 0);
    EXPECT_EQ(ui_.errors().back(), "Can't remove branch point 1.2");
    ASSERT_EQ(action(AdminAction::Lock, "1.3"), 1);
    EXPECT_EQ(action(AdminAction::Delete, "", {"1.3"}), 0);
    EXPECT_EQ(ui_.errors().back(), "Revision 1.3 is locked. Removal impossible, unlock it first");
    // Unlock without a revision releases the lock just taken on 1.3, so the deletions below are
    // not blocked.
    ASSERT_EQ(action(AdminAction::Unlock), 1);

    // The list holds every revision, which triggers the question; the first answer, no, leaves the
    // archive file byte for byte as before.
    const std::vector<std::string> all = {"1.4", "1.3", "1.2.1.2", "1.2.1.1", "1.2", "1.1"};
    ui_.answerNo();
    EXPECT_EQ(action(AdminAction::Delete, "", all), 0);
    EXPECT_EQ(ui_.texts(ScriptedUi::Kind::YesNo).back(),
              "Do you really want to delete all revisions ?");
    EXPECT_EQ(shown().back(), "No revision deleted");
    EXPECT_EQ(testing_support::ReadFile(archivePath("FOO.C")), before);
    ui_.answerYes();
    EXPECT_EQ(action(AdminAction::Delete, "", all), 1);
    EXPECT_EQ(archive("FOO.C").head, "");
    EXPECT_EQ(put("FOO.C", "again\n"), 1);
    EXPECT_EQ(archive("FOO.C").head, "1.1");
}

TEST_F(Admin, DefaultBranchDecidesWhatGetAndPutTake) {
    ASSERT_EQ(action(AdminAction::SetDefaultBranch, "1.2.1"), 1);
    EXPECT_EQ(archive("FOO.C").defaultBranch, "1.2.1.2");
    ASSERT_EQ(get("FOO.C"), 1);
    EXPECT_EQ(read("FOO.C"), "a\r\nb\r\nx\r\ny\r\n");
    ASSERT_EQ(action(AdminAction::SetDefaultBranch, "1.4"), 1);
    EXPECT_EQ(archive("FOO.C").defaultBranch, "") << "the head clears it";
    EXPECT_EQ(shown().back(), "default branch cleared");
}

TEST_F(Admin, DescriptionAndLockLogLines) {
    AdminRequest description;
    description.workingFile = "FOO.C";
    description.action = AdminAction::SetDescription;
    description.text = "what FOO.C is for\n";
    ASSERT_EQ(admin(description), 1);
    EXPECT_EQ(archive("FOO.C").description, "what FOO.C is for\n");

    ASSERT_EQ(action(AdminAction::Lock, "1.3"), 1);
    ASSERT_EQ(action(AdminAction::Unlock), 1);
    ASSERT_EQ(action(AdminAction::Lock), 1);
    // The last three log lines belong to lock 1.3, the unlock and the lock without a revision,
    // which takes the head 1.4.
    const std::vector<std::string> lines = logLines();
    ASSERT_GE(lines.size(), 3u);
    const std::size_t n = lines.size();
    // This lock line starts with the action and revision and ends with the user and working file.
    EXPECT_EQ(lines[n - 3].substr(0, 9), "lock 1.3 ");
    EXPECT_EQ(lines[n - 3].substr(lines[n - 3].size() - 10), " JOE FOO.C");
    // Unlock lines and lock lines without a revision start with fixed-width columns, compared
    // exactly as written.
    EXPECT_TRUE(lines[n - 2].starts_with("unlock        1.3r   2b   0f   6t ")) << lines[n - 2];
    EXPECT_TRUE(lines[n - 1].starts_with("lock        1.4r   1b   0f   6t ")) << lines[n - 1];
    // Administration adds to the window without emptying it.
    const std::vector<std::string> window = pane_.lines();
    EXPECT_EQ(window.back(), "1.4 locked");
    EXPECT_NE(std::find(window.begin(), window.end(), "1.3 unlocked"), window.end());
}

} // namespace
} // namespace scrib::cms::testing
