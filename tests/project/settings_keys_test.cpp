/*
 * Checks the low-level settings store: OpenSettingsKey chooses the IDE key or a project key below
 * it, and WriteSetting and ReadSetting move strings and decimal numbers under a 512-byte limit.
 * Write failures are reported in an error box. FailingWrite makes the underlying SQLite database
 * refuse one named value through a trigger, so a save can be seen to stop at that value.
 */
#include "project/project_messages.h"
#include "tests/project/settings_fixture.h"

#include <sqlite3.h>

namespace scrib {
namespace {

using StoreTest = SettingsTest;

// 511 characters plus the terminating byte fit in 512; one more and the read fails and empties the
// buffer.
TEST_F(StoreTest, ValuesReadOnlyWhenTheyFit512BytesWithTheirEnd) {
    SettingsKeysScope keys;
    ASSERT_TRUE(OpenSettingsKey({}, true));
    ASSERT_TRUE(WriteSetting("Fits", std::string(511, 'a')));
    ASSERT_TRUE(WriteSetting("TooLong", std::string(512, 'b')));
    std::string buffer = "old";
    EXPECT_TRUE(ReadSetting("Fits", buffer));
    EXPECT_EQ(buffer, std::string(511, 'a'));
    EXPECT_FALSE(ReadSetting("TooLong", buffer));
    EXPECT_EQ(buffer, "");
    EXPECT_FALSE(ReadSetting("Missing", buffer));
}

TEST_F(StoreTest, NumbersAreDecimalTextAndDamagedOnesGiveTheDefault) {
    SettingsKeysScope keys;
    ASSERT_TRUE(OpenSettingsKey({}, true));
    // INT32_MIN checks that the sign and the full width survive the decimal text.
    ASSERT_TRUE(WriteIntSetting("Frame", INT32_MIN));
    ASSERT_TRUE(WriteSetting("Damaged", "12abc"));
    EXPECT_EQ(IdeKey().readValue("Frame"), "-2147483648");
    EXPECT_EQ(ReadIntSetting("Frame", 0), INT32_MIN);
    // Trailing letters make the whole number invalid, so the default comes back.
    EXPECT_EQ(ReadIntSetting("Damaged", 7), 7);
    EXPECT_EQ(ReadIntSetting("Missing", 8), 8);
}

TEST_F(StoreTest, MessageIdsNameValuesByTheirText) {
    SettingsKeysScope keys;
    ASSERT_TRUE(OpenSettingsKey({}, true));
    // A message id names its value by the message's text.
    ASSERT_TRUE(WriteSetting(Msg::CompilerRootTitle, "v"));
    std::string buffer;
    EXPECT_TRUE(ReadSetting(Msg::CompilerRootTitle, buffer));
    EXPECT_EQ(IdeKey().readValue(MessageText(Msg::CompilerRootTitle)), "v");
}

TEST_F(StoreTest, ProjectKeyIsCreatedBelowTheIdeKey) {
    SettingsKeysScope keys;
    ASSERT_TRUE(OpenSettingsKey("demo", false));
    ASSERT_TRUE(WriteSetting("Defines", "DEBUG"));
    EXPECT_EQ(Key("Software\\mox\\Scrib\\demo")->readValue("Defines"), "DEBUG");
    EXPECT_FALSE(IdeKey().readValue("Defines"));
}

TEST_F(StoreTest, AWriteToAKeyDeletedMeanwhileIsReported) {
    SettingsKeysScope keys;
    ASSERT_TRUE(OpenSettingsKey("demo", false));
    // Deleting the key under an open handle makes the next write fail with an error.
    IdeKey().deleteKey("demo");
    EXPECT_FALSE(WriteSetting("Defines", "DEBUG"));
    EXPECT_EQ(script.errors(), std::vector<std::string>{"Error 1018 writing to the registry"});
}

TEST_F(StoreTest, NamesThatAreNoProjectKeyAreRefused) {
    Key("Software\\mox")->createKey("Scrib");
    // An empty name, a nested name and a lone backslash each give one error and open nothing.
    for (const char* name : {"", "a\\b", "\\"}) {
        script.clear();
        EXPECT_FALSE(OpenSettingsKey(name, false)) << name;
        EXPECT_EQ(script.errors().size(), 1u) << name;
    }
    // Deleting with these names must not remove the IDE key itself.
    DeleteProjectKey("\\");
    DeleteProjectKey("");
    EXPECT_TRUE(Key("Software\\mox\\Scrib"));
    EXPECT_TRUE(IdeKey().subkeyNames().empty());
}

TEST_F(StoreTest, DeletingAProjectForgetsItsNameAndKey) {
    Key("Software\\mox")->createKey("Scrib")->createKey("One")->writeValue("Name", "One");
    IdeKey().createKey("Two");
    ideState().projectNames = {"One", "Two"};
    // The lower-case name still deletes One, so project names match without regard to case.
    DeleteProjectKey("one");
    EXPECT_EQ(ideState().projectNames, std::vector<std::string>{"Two"});
    EXPECT_EQ(IdeKey().subkeyNames(), std::vector<std::string>{"Two"});
}

// A write the database refuses, as a full disk would.
class FailingWrite {
public:
    // The trigger aborts any insert into the vals table with this name, leaving every other value
    // writable.
    explicit FailingWrite(const char* valueName) {
        sqlite3_open(platform::registry().path().c_str(), &db_);
        exec(std::string("CREATE TRIGGER refuse BEFORE INSERT ON vals WHEN NEW.name = '") +
             valueName + "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    ~FailingWrite() {
        // Dropping the trigger leaves the database able to store this value again.
        exec("DROP TRIGGER refuse");
        sqlite3_close(db_);
    }

private:
    void exec(const std::string& sql) {
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3* db_ = nullptr;
};

TEST_F(StoreTest, AFailedWriteStopsTheSaveAtThatValue) {
    FailingWrite refuse("Grep");
    EXPECT_FALSE(SaveSettings());
    EXPECT_EQ(script.errors(), std::vector<std::string>{"Error 1013 writing to the registry"});
    // Values written before Grep stay, while Grep and FontHeight after it are missing, so the save
    // stops at the first failed write.
    EXPECT_TRUE(IdeKey().readValue("EditorFlags"));
    EXPECT_FALSE(IdeKey().readValue("Grep"));
    EXPECT_FALSE(IdeKey().readValue("FontHeight"));
}

} // namespace
} // namespace scrib
