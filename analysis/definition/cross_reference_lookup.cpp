/*
 * Locates, refreshes and reads a document's cross-reference file, then turns one entry into the
 * definition's text. CrossReferencePath places the file in the project's make directory.
 * UpToDateCrossReference compares the file's write time with the document's fileTime and reruns
 * symgen.exe when needed, then reads whatever file is there. CrossReferenceHit looks the name up
 * through formats::xref::Reader and copies the source lines the entry points at.
 */
#include "analysis/definition/cross_reference_lookup.h"

#include "analysis/analysis_messages.h"
#include "base/output_pane.h"
#include "editor/text/document.h"
#include "formats/xref/cross_reference.h"
#include "platform/process.h"
#include "project/makefile/makefile_flags.h"
#include "project/project.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace scrib {

namespace {

constexpr std::size_t kHitLineLimit = 511;

// A missing or unreadable file gives 0, which the caller treats as out of date.
std::int64_t modificationTime(const std::string& path) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error)
        return 0;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

bool runSymgen(const Project& project, const std::string& compilerRoot, const std::string& output,
               const std::string& source) {
    // The command line is symgen, "-Fo" with the output path, one -I per include directory, one -D
    // per definition, and the source file last.
    std::vector<std::string> argv = {compilerRoot + "/bin/symgen.exe", "-Fo" + output};
    for (const std::string& directory : IncludeDirectories(project.includes))
        argv.push_back("-I" + directory);
    for (const std::string& definition : SplitDefinitions(project.defines))
        argv.push_back("-D" + definition);
    argv.push_back(source);
    platform::ProcessOptions options;
    // Both output streams are discarded; success means the process started and exited with code 0.
    options.output = platform::StreamSpec::null();
    options.error = platform::StreamSpec::null();
    auto process = platform::Process::start(argv, options);
    if (!process)
        return false;
    process->wait();
    return process->exitCode() == 0;
}

std::optional<std::string> readWhole(const std::string& path) {
    // The file is read in binary, so its bytes, CR LF included, reach the reader unchanged.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::optional<std::string> CrossReferencePath(const Project& project, std::string_view document) {
    if (!project.isOpen() || !project.make || project.make->makeDir.empty())
        return std::nullopt;
    // The document's folder is dropped and the extension replaced: "src/main.c" becomes "<make
    // directory>/main.xrf".
    return (std::filesystem::path(project.make->makeDir) /
            std::filesystem::path(document).filename().replace_extension(".xrf"))
        .string();
}

std::optional<std::string> UpToDateCrossReference(const Project& project,
                                                  const std::string& compilerRoot,
                                                  const Document& document) {
    const std::optional<std::string> path = CrossReferencePath(project, document.name);
    if (!path)
        return std::nullopt;
    const std::int64_t written = modificationTime(*path);
    if (written == 0 || written < document.fileTime) {
        if (!runSymgen(project, compilerRoot, *path, document.name))
            output().showError(MessageText(Msg::ErrorsDuringCompilation));
    }
    // The file is read even after a failed run, so an existing older file can still serve.
    return readWhole(*path);
}

std::optional<DefinitionHit> CrossReferenceHit(const std::string& fileText, std::string_view name) {
    const formats::xref::Reader reader(fileText);
    const std::optional<formats::xref::Entry> entry = reader.find(name);
    // An entry without a positive file index and line number is treated as not found.
    if (!entry || entry->file <= 0 || entry->line <= 0)
        return std::nullopt;
    const std::optional<std::string> source = reader.fileName(entry->file);
    if (!source)
        return std::nullopt;
    std::ifstream in(*source, std::ios::binary);
    if (!in)
        return std::nullopt;
    int first = entry->line;
    // Without a last line the range is the entry's single line; a reversed range is swapped.
    int last = entry->lastLine > 0 ? entry->lastLine : entry->line;
    if (last < first)
        std::swap(first, last);
    DefinitionHit hit;
    hit.name = name;
    hit.line = entry->line;
    hit.file = *source;
    std::string line;
    bool continued = false;
    for (int number = 1; std::getline(in, line); ++number) {
        if (number < first)
            continue;
        if (line.ends_with('\r'))
            line.pop_back();
        // Only the first line can be a directive.
        const bool directive = number == first && line.starts_with('#');
        if (number > last && !continued)
            break;
        continued = line.ends_with('\\') && (directive || continued);
        if (line.size() > kHitLineLimit)
            line.resize(kHitLineLimit);
        hit.text += line + "\r\n";
        if (directive)
            last = first; // a preprocessor line stands alone, with its continuations
    }
    // A source file shorter than the entry's line gives no hit.
    if (hit.text.empty())
        return std::nullopt;
    return hit;
}

} // namespace scrib
