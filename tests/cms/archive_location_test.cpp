// Opening the archive of a working file: name rules, new archives, binary files.
#include "cms/archive_location.h"
#include "cms/cms_error.h"
#include "cms/uuencode.h"
#include "platform/scripted_ui.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace scrib::cms {
namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

// Working files lie in the current directory: each test works inside its own.
class OpenArchiveTest : public testing::Test {
protected:
    OpenArchiveTest() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir_.path());
    }
    ~OpenArchiveTest() override { std::filesystem::current_path(previous_); }

    std::string cms() const { return dir_.file("CMS"); }

    testing_support::TempDir dir_;
    std::filesystem::path previous_;
    platform::ScriptedUi ui_;
    platform::ScopedUi scoped_{ui_};
};

TEST_F(OpenArchiveTest, BrokenRulesAreReported) {
    WriteFile("FOO.C", "x\n");
    const std::pair<std::string, std::string> cases[] = {
        {"sub/FOO.C", "sub/FOO.C: give the working file without a path"},
        {"A$B.C", "A$B.C: the name of a working file may not contain '$'"},
        {"MISSING.C", "File MISSING.C not found!"},
    };
    for (const auto& [name, message] : cases) {
        try {
            OpenArchive(cms(), name, false, true);
            ADD_FAILURE() << name;
        } catch (const CmsError& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
    try {
        OpenArchive(dir_.path().string(), "FOO.C", false, true);
        ADD_FAILURE();
    } catch (const CmsError& error) {
        EXPECT_EQ(error.what(), "The CMS directory " + dir_.path().string() +
                                    " must differ from the current directory");
    }
    try {
        OpenArchive(cms(), "FOO.C", true, false);
        ADD_FAILURE();
    } catch (const CmsError& error) {
        EXPECT_EQ(error.what(), "File " + cms() + "/FOO.C not found!");
    }
}

TEST_F(OpenArchiveTest, NewArchiveAsksForTheMissingDirectory) {
    WriteFile("FOO.C", "x\n");
    ui_.answerNo();
    EXPECT_EQ(OpenArchive(cms(), "FOO.C", false, true).status, kArchiveFailed);
    EXPECT_FALSE(std::filesystem::exists(cms()));
    ui_.answerYes();
    const OpenedArchive opened = OpenArchive(cms(), "FOO.C", false, true);
    EXPECT_EQ(opened.status, kArchiveNew);
    EXPECT_TRUE(std::filesystem::is_directory(cms()));
    EXPECT_EQ(opened.archivePath, cms() + "/FOO.C");
    EXPECT_EQ(opened.storedFile, "FOO.C");
    EXPECT_EQ(ui_.texts(platform::ScriptedUi::Kind::YesNo),
              (std::vector<std::string>{"Cms directory does not exist. Create it?",
                                        "Cms directory does not exist. Create it?"}));
}

TEST_F(OpenArchiveTest, BinaryWorkingFilesAreEncodedForAPut) {
    std::filesystem::create_directory(cms());
    const std::string picture("BM\0\x01\xff", 5);
    WriteFile("PICTURE.BMP", picture);
    WriteFile("DATA.TXT", std::string("a\0b", 3));
    for (const char* name : {"PICTURE.BMP", "DATA.TXT"}) {
        const OpenedArchive opened = OpenArchive(cms(), name, false, true);
        EXPECT_TRUE(opened.binary) << name;
        EXPECT_EQ(opened.storedFile.substr(opened.storedFile.size() - 4), ".UUE");
    }
    EXPECT_EQ(Uudecode(ReadFile("PICTURE.UUE")), picture);
}

TEST_F(OpenArchiveTest, ExistingArchiveIsRead) {
    std::filesystem::create_directory(cms());
    WriteFile(cms() + "/FOO.C", "This is a CMS file. Do NOT edit!\r\nHead ;\r\nAccess ;\r\n"
                                "RevNames ;\r\nLocks ;\r\nCmsVersion 2;\r\nBinary 1;\r\n"
                                "Description @@\r\n");
    const OpenedArchive opened = OpenArchive(cms(), "FOO.C", true, false);
    EXPECT_EQ(opened.status, kArchiveExisting);
    ASSERT_TRUE(opened.archive);
    EXPECT_TRUE(opened.binary);
    WriteFile(cms() + "/BAD.C", "This is a CMS file. Do NOT edit!\r\nHead 1.1");
    EXPECT_THROW(OpenArchive(cms(), "BAD.C", true, false), CmsError);
}

} // namespace
} // namespace scrib::cms
