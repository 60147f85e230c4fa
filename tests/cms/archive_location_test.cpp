// Where archives live: the name rules, the stored text of binary files, the
// CMS directory made on request.
#include "cms/archive_location.h"
#include "cms/cms_error.h"
#include "cms/uuencode.h"
#include "platform/scripted_ui.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace scrib::cms {
namespace {

// Working files lie in the current directory: each test works inside its own.
class ArchiveLocation : public testing::Test {
protected:
    // The working directory moves into the test's own directory. The destructor body runs before
    // dir_ is destroyed, so the working directory leaves it before it is removed.
    ArchiveLocation() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir_.path());
    }
    ~ArchiveLocation() override { std::filesystem::current_path(previous_); }

    // The CMS directory is a subdirectory of the current one, as ArchivePathOf requires.
    std::string cms() const { return dir_.file("CMS"); }

    testing_support::TempDir dir_;
    std::filesystem::path previous_;
    platform::ScriptedUi ui_;
    platform::ScopedUi scoped_{ui_};
};

TEST_F(ArchiveLocation, NameRules) {
    EXPECT_EQ(ArchivePathOf(cms(), "FOO.C"), cms() + "/FOO.C");
    // Each refused name must throw a CmsError carrying exactly its message; a name that passes is
    // reported as a failure.
    const std::pair<std::string, std::string> refused[] = {
        {"sub/FOO.C", "sub/FOO.C: give the working file without a path"},
        {"..", "..: give the working file without a path"},
        {"A$B.C", "A$B.C: the name of a working file may not contain '$'"},
        {"LOGFILE.LOG", "LOGFILE.LOG is the name of a file the CMS keeps for itself in its directory"},
        {"_LOGFILE.LO_",
         "_LOGFILE.LO_ is the name of a file the CMS keeps for itself in its directory"},
    };
    for (const auto& [name, message] : refused) {
        try {
            ArchivePathOf(cms(), name);
            ADD_FAILURE() << name;
        } catch (const CmsError& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
    try {
        // A CMS directory equal to the current directory is refused even for a valid name.
        ArchivePathOf(dir_.path().string(), "FOO.C");
        ADD_FAILURE();
    } catch (const CmsError& error) {
        EXPECT_EQ(error.what(), "The CMS directory " + dir_.path().string() +
                                    " must differ from the current directory");
    }
}

TEST_F(ArchiveLocation, BinaryFilesAreEncodedInMemoryUnderTheirOwnNames) {
    // The length 5 keeps the NUL byte that a C-string constructor would stop at.
    const std::string picture("BM\0\x01\xff", 5);
    const std::string bmp = EncodeBinaryWorkingFile("FOO.BMP", picture);
    const std::string ico = EncodeBinaryWorkingFile("FOO.ICO", "icon");
    EXPECT_EQ(Uudecode(bmp), picture);
    EXPECT_EQ(Uudecode(ico), "icon");
    // The encoded text's header names FOO.UUE, not FOO.BMP.
    EXPECT_NE(bmp.find("begin 0666 FOO.UUE"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(dir_.path())) << "no temporary file is made";
}

TEST_F(ArchiveLocation, MissingCmsDirectoryIsMadeWhenTheUserAgrees) {
    // The first answer, no, leaves the directory missing. The yes creates it, and the third call
    // asks nothing, so two questions are shown in all.
    ui_.answerNo();
    EXPECT_FALSE(EnsureCmsDirectory(cms()));
    EXPECT_FALSE(std::filesystem::exists(cms()));
    ui_.answerYes();
    EXPECT_TRUE(EnsureCmsDirectory(cms()));
    EXPECT_TRUE(std::filesystem::is_directory(cms()));
    EXPECT_TRUE(EnsureCmsDirectory(cms())) << "an existing directory asks nothing";
    EXPECT_EQ(ui_.texts(platform::ScriptedUi::Kind::YesNo).size(), 2u);
}

} // namespace
} // namespace scrib::cms
