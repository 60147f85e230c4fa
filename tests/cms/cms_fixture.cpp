/*
 * Gives each CMS test a fresh temporary directory, made current so bare working-file names resolve
 * there, with a CMS subdirectory as the archive store, the user JOE and a clock the test controls.
 * The destructor detaches the output pane and restores the previous directory. Helpers write a
 * working file and then run Put, run Get and Admin through the shared context, and read back
 * archives, revision text, the log file and the recorded pane lines.
 */
#include "tests/cms/cms_fixture.h"

#include "cms/archive_reader.h"
#include "cms/revision_text.h"
#include "cms/text_file.h"

namespace scrib::cms::testing {

CmsTest::CmsTest() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir_.path());
    cmsDir_ = dir_.file("CMS");
    std::filesystem::create_directory(cmsDir_);
    context_.directory = cmsDir_;
    context_.user = "JOE";
    // Returns date_ and then advances it, so 9:59 is returned and 10:00 is left for the next call;
    // the hour is not wrapped.
    context_.now = [this] {
        const ArchiveDate now = date_;
        date_.minute = (date_.minute + 1) % 60;
        if (date_.minute == 0)
            ++date_.hour;
        return now;
    };
    setOutput(&pane_);
}

CmsTest::~CmsTest() {
    // Detached before the members are destroyed, so the output never points at a destroyed pane_.
    setOutput(nullptr);
    std::filesystem::current_path(previous_);
}

void CmsTest::write(const std::string& name, std::string_view text) {
    testing_support::WriteFile(dir_.file(name), text);
}

std::string CmsTest::read(const std::string& name) const {
    return testing_support::ReadFile(dir_.file(name));
}

bool CmsTest::exists(const std::string& name) const {
    return std::filesystem::exists(dir_.file(name));
}

int CmsTest::put(const std::string& name, std::string_view text, unsigned flags,
                 std::string log) {
    write(name, text);
    // The text is written first, because CmsPut reads the working file named here.
    return CmsPut(context_, {name, "", "", std::move(log), flags});
}

int CmsTest::get(const std::string& name, std::string revision, unsigned flags) {
    GetRequest request;
    request.workingFile = name;
    request.revision = std::move(revision);
    request.flags = flags;
    return CmsGet(context_, request);
}

int CmsTest::admin(AdminRequest request) {
    return CmsAdmin(context_, request);
}

Archive CmsTest::archive(const std::string& name) const {
    return ReadArchiveFile(archivePath(name));
}

std::string CmsTest::revision(const std::string& name, const std::string& number) const {
    const Archive stored = archive(name);
    std::string text;
    const LineSequence lines = RevisionLines(stored, number);
    // Each line gets its own LF, so a nonempty result always ends with one.
    for (std::string_view line : lines.lines())
        text += std::string(line) + "\n";
    return text;
}

std::vector<std::string> CmsTest::logLines() const {
    const std::string log = testing_support::ReadFile(cmsDir_ + "/LOGFILE.LOG");
    std::vector<std::string> lines;
    for (std::string_view line : SplitLines(log))
        lines.emplace_back(line);
    return lines;
}

std::vector<std::string> CmsTest::shown() const {
    std::vector<std::string> lines = pane_.lines();
    // The first line is the header, which is dropped.
    if (!lines.empty())
        lines.erase(lines.begin());
    return lines;
}

} // namespace scrib::cms::testing
