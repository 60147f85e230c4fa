/*
 * Finds the archive of a working file inside a CMS directory and, for a Put, prepares the text to
 * be stored. OpenArchive checks the name and reads an existing archive. When putting, it reads the
 * working file's bytes and may create the directory after asking. For a binary file it writes a
 * uuencoded copy, whose path becomes the stored file.
 */
#include "cms/archive_location.h"

#include "base/replacing_file_writer.h"
#include "base/report.h"
#include "cms/archive_reader.h"
#include "cms/cms_error.h"
#include "cms/cms_messages.h"
#include "cms/text_file.h"
#include "cms/uuencode.h"

#include <filesystem>

namespace scrib::cms {

namespace {

namespace fs = std::filesystem;

void checkName(const std::string& workingFile) {
    // Rejects "/", "." and "..", then any "$", each with its own message.
    if (workingFile.find('/') != std::string::npos || workingFile == "." || workingFile == "..")
        Fail(Msg::CmsNameWithPath, workingFile);
    if (workingFile.find('$') != std::string::npos)
        Fail(Msg::CmsNameWithDollar, workingFile);
}

bool sameDirectory(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // With the error_code overload, a failure such as a missing path yields false instead of
    // throwing.
    return fs::equivalent(a, b, ec);
}

// Encodes a binary working file into NAME.UUE beside it; the path of the copy.
std::string encodeBinary(const std::string& workingFile, const std::string& bytes) {
    // replace_extension swaps the last extension, so "pic.bmp" gives "pic.UUE". The copy is
    // written with CR LF line ends.
    const std::string encoded = fs::path(workingFile).replace_extension("UUE").string();
    if (!WriteFileReplacing(encoded, ToCrLf(Uuencode(bytes, encoded)), kReplaceReadOnly))
        Fail(Msg::CmsCannotWrite, encoded);
    return encoded;
}

} // namespace

OpenedArchive OpenArchive(const std::string& cmsDirectory, const std::string& workingFile,
                          bool forGet, bool forPut) {
    checkName(workingFile);
    if (sameDirectory(cmsDirectory, fs::current_path()))
        Fail(Msg::CmsDirectoryIsCurrent, cmsDirectory);

    OpenedArchive opened;
    opened.archivePath = (fs::path(cmsDirectory) / workingFile).string();
    opened.storedFile = workingFile;
    std::error_code ec;
    const bool exists = fs::exists(opened.archivePath, ec);
    if (exists) {
        opened.archive = ReadArchiveFile(opened.archivePath);
        opened.binary = opened.archive->binary != 0;
    } else if (forGet || !forPut) {
        Fail(Msg::CmsFileNotFound, opened.archivePath);
    }

    if (forPut) {
        const std::optional<std::string> bytes = ReadFileBytes(workingFile);
        if (!bytes)
            Fail(Msg::CmsFileNotFound, workingFile);
        // The file is binary when the archive says so or when IsBinaryWorkingFile judges its bytes
        // binary.
        opened.binary = opened.binary || IsBinaryWorkingFile(workingFile, *bytes);
        if (!exists && !fs::is_directory(cmsDirectory, ec)) {
            // Declining returns at once, before any directory or encoded copy is made.
            if (!AskYesNo(MessageText(Msg::CmsCreateDirectoryQuestion)))
                return opened;
            if (!fs::create_directories(cmsDirectory, ec))
                Fail(Msg::CmsCannotCreateDirectory, cmsDirectory);
        }
        if (opened.binary)
            opened.storedFile = encodeBinary(workingFile, *bytes);
    }
    // Reached only when the archive existed or a Put may create it.
    opened.status = exists ? kArchiveExisting : kArchiveNew;
    return opened;
}

} // namespace scrib::cms
