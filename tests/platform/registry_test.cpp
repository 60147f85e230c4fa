/*
 * Exercises a file-backed registry: case-insensitive key and value names, persistence across
 * reopening, a per-value read limit, key deletion that invalidates handles, writers in separate
 * processes, survival of a killed writer, and fallbacks when the store is damaged or unreachable.
 * Each fixture test gets a fresh temporary directory holding the store file. A Registry opened on
 * that file hands out keys through currentUser(), whose createKey and openKey results are tested
 * for emptiness before use. Forked children open their own Registry on the same file, so every
 * cross-process check goes through the file alone.
 */
#include "platform/registry.h"
#include "tests/support/temp_dir.h"

#include <chrono>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

class RegistryTest : public ::testing::Test {
protected:
    TempDir dir;
    // Members are initialized in declaration order, so dir already exists when this path inside it
    // is built.
    std::string file = dir.file("registry.db");
};

TEST_F(RegistryTest, NamesAreComparedWithoutCase) {
    Registry registry(file);
    auto scrib = registry.currentUser().createKey("Software\\mox\\Scrib");
    ASSERT_TRUE(scrib);
    ASSERT_TRUE(scrib->writeValue("Tabsize", "4"));
    // The lookup ignores case, so a value written as Tabsize is found as TABSIZE.
    EXPECT_EQ(scrib->readValue("TABSIZE"), "4");

    // Writing under another spelling replaces the value and keeps the first spelling.
    ASSERT_TRUE(scrib->writeValue("tabsize", "8"));
    EXPECT_EQ(scrib->valueNames(), std::vector<std::string>{"Tabsize"});
    EXPECT_EQ(scrib->readValue("Tabsize"), "8");

    // Key paths are also matched without case, at every level of the path.
    auto again = registry.currentUser().openKey("SOFTWARE\\MOX\\scrib");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->readValue("tabSIZE"), "8");
    EXPECT_FALSE(registry.currentUser().openKey("Software\\mox\\Missing"));
}

TEST_F(RegistryTest, SubkeysAreEnumeratedWithTheirSpelling) {
    Registry registry(file);
    auto scrib = registry.currentUser().createKey("Software\\mox\\Scrib");
    ASSERT_TRUE(scrib->createKey("Hello"));
    // Creating a nested path also creates the intermediate key, so only World, not Deeper, becomes
    // a direct subkey.
    ASSERT_TRUE(scrib->createKey("World\\Deeper"));
    ASSERT_TRUE(scrib->createKey("HELLO")); // the same key
    // Names come back in the spelling first used, and HELLO added no second entry.
    EXPECT_EQ(scrib->subkeyNames(), (std::vector<std::string>{"Hello", "World"}));
}

TEST_F(RegistryTest, ValuesPersistAcrossReopening) {
    {
        Registry registry(file);
        auto key = registry.currentUser().createKey("Software\\mox\\Scrib\\Project one");
        ASSERT_TRUE(key->writeValue("MakeDir", "/home/user/make"));
        // An empty string is a stored value, distinct from a missing one, as the reads after
        // reopening check.
        ASSERT_TRUE(key->writeValue("Empty", ""));
    }
    Registry registry(file);
    EXPECT_EQ(registry.status(), Registry::Status::Ok);
    auto key = registry.currentUser().openKey("Software\\mox\\Scrib\\Project one");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->readValue("MakeDir"), "/home/user/make");
    EXPECT_EQ(key->readValue("Empty"), "");
    EXPECT_EQ(key->readValue("Missing"), std::nullopt);
}

TEST_F(RegistryTest, ValuesLongerThanTheReadLimitReadAsMissing) {
    Registry registry(file);
    auto key = registry.currentUser().createKey("Software\\mox\\Scrib");
    // kReadLimit - 1 characters is the longest value a default read returns. One more character
    // makes the default read yield nullopt, while a read with a larger limit such as 4096 returns
    // the whole value.
    const std::string fits(RegKey::kReadLimit - 1, 'x');
    const std::string tooLong(RegKey::kReadLimit, 'x');
    ASSERT_TRUE(key->writeValue("Fits", fits));
    ASSERT_TRUE(key->writeValue("TooLong", tooLong));
    EXPECT_EQ(key->readValue("Fits"), fits);
    EXPECT_EQ(key->readValue("TooLong"), std::nullopt);
    EXPECT_EQ(key->readValue("TooLong", 4096), tooLong);
}

TEST_F(RegistryTest, DeletingAKeyRemovesItsTreeAndInvalidatesHandles) {
    Registry registry(file);
    auto scrib = registry.currentUser().createKey("Software\\mox\\Scrib");
    auto project = scrib->createKey("Old\\Sub");
    ASSERT_TRUE(project->writeValue("A", "1"));
    // Deletion matches the name without case and removes Old together with its child Sub.
    ASSERT_TRUE(scrib->deleteKey("old"));
    EXPECT_FALSE(scrib->openKey("Old"));
    // project points into the deleted tree, so writing or creating subkeys through it fails
    // instead of bringing the tree back.
    EXPECT_FALSE(project->writeValue("A", "2"));
    EXPECT_FALSE(project->createKey("Again"));
    EXPECT_TRUE(scrib->subkeyNames().empty());
    EXPECT_FALSE(scrib->deleteKey("Old"));
}

TEST_F(RegistryTest, ValuesCanBeDeleted) {
    Registry registry(file);
    auto key = registry.currentUser().createKey("K");
    ASSERT_TRUE(key->writeValue("V", "1"));
    EXPECT_TRUE(key->deleteValue("v"));
    EXPECT_FALSE(key->deleteValue("v"));
    EXPECT_EQ(key->readValue("V"), std::nullopt);
}

// Writes `count` values named prefix0.. from a child process.
pid_t writeInChild(const std::string& file, const std::string& prefix, int count) {
    const pid_t child = ::fork();
    // In the child, the exit code is 0 only if every write succeeded. _exit skips the atexit
    // handlers and test teardown that the forked copy would otherwise run.
    if (child == 0) {
        Registry registry(file);
        auto key = registry.currentUser().createKey("Software\\mox\\Scrib");
        bool ok = key.has_value();
        for (int i = 0; ok && i < count; ++i)
            ok = key->writeValue(prefix + std::to_string(i), std::to_string(i));
        ::_exit(ok ? 0 : 1);
    }
    return child;
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
    constexpr int kCount = 300;
    const pid_t first = writeInChild(file, "First", kCount);
    const pid_t second = writeInChild(file, "Second", kCount);
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    // The exit status carries the child's success flag, so a failed write in either child fails
    // the test here.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(::waitpid(second, &status, 0), second);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    Registry registry(file);
    auto key = registry.currentUser().openKey("Software\\mox\\Scrib");
    ASSERT_TRUE(key);
    // Exactly 600 names are expected; a write lost while the two processes interleaved would lower
    // the count.
    EXPECT_EQ(key->valueNames().size(), 2u * kCount);
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(key->readValue("First" + std::to_string(i)), std::to_string(i));
        EXPECT_EQ(key->readValue("Second" + std::to_string(i)), std::to_string(i));
    }
}

TEST_F(RegistryTest, AKilledWriterLeavesTheOldOrTheNewValue) {
    const std::string oldValue(400, 'o');
    const std::string newValue(400, 'n');
    {
        Registry registry(file);
        ASSERT_TRUE(registry.currentUser().createKey("K")->writeValue("V", oldValue));
    }
    const pid_t child = ::fork();
    if (child == 0) {
        Registry registry(file);
        auto key = registry.currentUser().openKey("K");
        // The child alternates the new and old values without end until it is killed, so the kill
        // lands at an arbitrary point inside a write.
        for (int i = 0;; ++i)
            key->writeValue("V", i % 2 ? oldValue : newValue);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    Registry registry(file);
    // The store must still open cleanly after the abrupt kill, and problem() is printed when it
    // does not.
    ASSERT_EQ(registry.status(), Registry::Status::Ok) << registry.problem();
    const auto value = registry.currentUser().openKey("K")->readValue("V");
    ASSERT_TRUE(value);
    // The value must be whole, one of the two 400-character strings, never a mix or a truncation.
    EXPECT_TRUE(*value == oldValue || *value == newValue);
}

TEST_F(RegistryTest, ADamagedStoreIsReportedAndLeftAsItIs) {
    const std::string garbage(4096, '\x5a');
    WriteFile(file, garbage);
    Registry registry(file);
    EXPECT_EQ(registry.status(), Registry::Status::Damaged);
    EXPECT_FALSE(registry.problem().empty());

    // The program goes on with defaults, in memory.
    auto key = registry.currentUser().createKey("Software\\mox\\Scrib");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->readValue("Tabsize"), std::nullopt);
    EXPECT_TRUE(key->writeValue("Tabsize", "8"));
    EXPECT_EQ(key->readValue("Tabsize"), "8");
    // Writes after the damage go to memory only, and the damaged file stays byte-for-byte as it
    // was.
    EXPECT_EQ(ReadFile(file), garbage);
}

TEST_F(RegistryTest, AnUnreachablePlaceIsReported) {
    WriteFile(dir.file("plain"), "x");
    // The parent path is a regular file, so the store cannot be created there. The status is
    // Unavailable, yet writes still succeed, as with a damaged store.
    Registry registry(dir.file("plain") + "/registry.db");
    EXPECT_EQ(registry.status(), Registry::Status::Unavailable);
    EXPECT_TRUE(registry.currentUser().createKey("K")->writeValue("V", "1"));
}

TEST(RegistryPath, NamedByTheEnvironment) {
    const std::string saved = std::getenv("SCRIB_REGISTRY");
    ::setenv("SCRIB_REGISTRY", "/tmp/elsewhere.db", 1);
    // When SCRIB_REGISTRY is set it names the path directly; without it, the path is built under
    // XDG_CONFIG_HOME.
    EXPECT_EQ(Registry::defaultPath(), "/tmp/elsewhere.db");
    ::unsetenv("SCRIB_REGISTRY");
    ::setenv("XDG_CONFIG_HOME", "/tmp/config", 1);
    EXPECT_EQ(Registry::defaultPath(), "/tmp/config/scrib/registry.db");
    ::setenv("SCRIB_REGISTRY", saved.c_str(), 1);
}

} // namespace
} // namespace platform
