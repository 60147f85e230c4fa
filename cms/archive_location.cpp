#include "cms/archive_location.h"

#include "base/report.h"
#include "cms/cms_error.h"
#include "cms/cms_log.h"
#include "cms/cms_messages.h"
#include "cms/uuencode.h"

#include <filesystem>

namespace scrib::cms {

namespace {

namespace fs = std::filesystem;

void checkName(const std::string& workingFile) {
    if (workingFile.find('/') != std::string::npos || workingFile == "." || workingFile == "..")
        Fail(Msg::CmsNameWithPath, workingFile);
    if (workingFile.find('$') != std::string::npos)
        Fail(Msg::CmsNameWithDollar, workingFile);
    // An archive of that name would be the log or its lock file.
    if (workingFile == kLogFileName || workingFile == kLogLockName)
        Fail(Msg::CmsReservedName, workingFile);
}

bool sameDirectory(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

} // namespace

std::string ArchivePathOf(const std::string& cmsDirectory, const std::string& workingFile) {
    checkName(workingFile);
    std::error_code ec;
    if (sameDirectory(cmsDirectory, fs::current_path(ec)))
        Fail(Msg::CmsDirectoryIsCurrent, cmsDirectory);
    return (fs::path(cmsDirectory) / workingFile).string();
}

std::string EncodeBinaryWorkingFile(const std::string& workingFile, std::string_view bytes) {
    return Uuencode(bytes, fs::path(workingFile).replace_extension("UUE").string());
}

bool EnsureCmsDirectory(const std::string& cmsDirectory) {
    std::error_code ec;
    if (fs::is_directory(cmsDirectory, ec))
        return true;
    if (!AskYesNo(MessageText(Msg::CmsCreateDirectoryQuestion)))
        return false;
    if (!fs::create_directories(cmsDirectory, ec) && !fs::is_directory(cmsDirectory, ec))
        Fail(Msg::CmsCannotCreateDirectory, cmsDirectory);
    return true;
}

} // namespace scrib::cms
