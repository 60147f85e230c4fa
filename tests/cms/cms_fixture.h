// A CMS directory of its own for a test, working files in the current directory,
// a clock the test moves, the messages window and the boxes recorded.
#pragma once

#include "base/output_pane.h"
#include "cms/admin.h"
#include "cms/archive.h"
#include "cms/cms_context.h"
#include "cms/get.h"
#include "cms/put.h"
#include "platform/scripted_ui.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace scrib::cms::testing {

// The output window's list as the CMS operations fill it.
class RecordingPane : public SilentOutputPane {
public:
    void clearAndExpand() override { lines_.clear(); }
    void clearList() override { lines_.clear(); }
    void addLine(std::string_view line) override { lines_.emplace_back(line); }
    std::vector<std::string> lines() const override { return lines_; }

private:
    std::vector<std::string> lines_;
};

class CmsTest : public ::testing::Test {
protected:
    CmsTest();
    ~CmsTest() override;

    // The working file's text (LF line ends are written as given).
    void write(const std::string& name, std::string_view text);
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

    int put(const std::string& name, std::string_view text, unsigned flags = kPutKeepSource,
            std::string log = "change");
    int get(const std::string& name, std::string revision = "", unsigned flags = kGetOverwrite);
    int admin(AdminRequest request);

    std::string archivePath(const std::string& name) const { return cmsDir_ + "/" + name; }
    Archive archive(const std::string& name) const;
    // The revision's text with LF line ends.
    std::string revision(const std::string& name, const std::string& number) const;
    std::vector<std::string> logLines() const;
    // The messages window's lines after the header.
    std::vector<std::string> shown() const;

    testing_support::TempDir dir_;
    std::string cmsDir_;
    CmsContext context_;
    // The clock: each call of now() moves it on one minute.
    ArchiveDate date_{2024, 3, 1, 9, 0, 0};
    platform::ScriptedUi ui_;
    RecordingPane pane_;

private:
    std::filesystem::path previous_;
    platform::ScopedUi scopedUi_{ui_};
};

} // namespace scrib::cms::testing
