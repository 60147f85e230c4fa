/*
 * Turns an "#include" directive into a file to scan. ParseIncludeDirective takes out the name and
 * whether it is quoted. ResolveInclude then looks for that name in a fixed order of directories
 * and returns a lexically normalized absolute path. IncludeFollower::follow chains the two, checks
 * the flag bit for the quote style, and skips any path already in its visited list, which persists
 * across calls until clearVisited. It then prefers an open editor document whose name is exactly
 * that path, and otherwise reads the file from disk.
 */
#include "analysis/scan/includes.h"

#include "analysis/scan/scan_document.h"
#include "editor/text/editor.h"

#include <filesystem>
#include <sys/stat.h>

namespace scrib {

namespace {

// stat follows symbolic links, so a link to a regular file counts; a directory, a missing path or
// a failing stat gives false.
bool isRegularFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Normalizing makes lexically different spellings such as "a/./b/../c.h" and "a/c.h" one text,
// which the visited list and the open-document name match compare. Symbolic links are not
// resolved. When absolute() fails, the path as given is normalized instead.
std::string fullPath(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return (error ? path : full).lexically_normal().string();
}

// A bare including file name has an empty parent_path; without this check, "" / name would search
// the current directory.
std::optional<std::string> inDirectory(std::string_view directory, std::string_view name) {
    if (directory.empty())
        return std::nullopt;
    const std::string candidate = fullPath(std::filesystem::path(directory) / name);
    if (isRegularFile(candidate))
        return candidate;
    return std::nullopt;
}

} // namespace

std::vector<std::string> SplitIncludePath(std::string_view path) {
    // ';' wins when present anywhere, so "a;b,c" gives "a" and "b,c", and "a,b" gives "a" and "b".
    const char separator = path.find(';') != std::string_view::npos ? ';' : ',';
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The "<=" also takes the part after the last separator; start = end + 1 then passes size()
    // and stops the loop. For example, "a, ,b" gives "a" and "b", and an empty path gives no
    // parts.
    while (start <= path.size()) {
        std::size_t end = path.find(separator, start);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view part = path.substr(start, end - start);
        while (!part.empty() && (part.front() == ' ' || part.front() == '\t'))
            part.remove_prefix(1);
        while (!part.empty() && (part.back() == ' ' || part.back() == '\t'))
            part.remove_suffix(1);
        if (!part.empty())
            parts.emplace_back(part);
        start = end + 1;
    }
    return parts;
}

std::optional<IncludeName> ParseIncludeDirective(std::string_view directive) {
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < directive.size() && (directive[i] == ' ' || directive[i] == '\t'))
            ++i;
    };
    skipBlanks();
    if (i < directive.size() && directive[i] == '#')
        ++i;
    skipBlanks();
    if (directive.substr(i, 7) != "include")
        return std::nullopt;
    i += 7;
    skipBlanks();
    if (i >= directive.size() || (directive[i] != '"' && directive[i] != '<'))
        return std::nullopt;
    const char close = directive[i] == '"' ? '"' : '>';
    const std::size_t start = ++i;
    // The name stops at the closing character, a blank or the end of the text, so `#include "a.h`
    // still gives "a.h" and `<my file.h>` gives "my".
    while (i < directive.size() && directive[i] != close && directive[i] != ' ' &&
           directive[i] != '\t')
        ++i;
    // `#include ""` and `#include <>` give nothing.
    if (i == start)
        return std::nullopt;
    return IncludeName{std::string(directive.substr(start, i - start)), close == '"'};
}

std::optional<std::string> ResolveInclude(const ParserParameters& parameters,
                                          const IncludeName& include,
                                          std::string_view includingFile) {
    // An absolute name is checked as it stands, with no directory search.
    if (include.name.starts_with('/')) {
        if (isRegularFile(include.name))
            return fullPath(include.name);
        return std::nullopt;
    }
    if (include.quoted) {
        const std::filesystem::path own = std::filesystem::path(includingFile).parent_path();
        if (auto found = inDirectory(own.string(), include.name))
            return found;
    }
    for (const std::string& directory : parameters.includePath)
        if (auto found = inDirectory(directory, include.name))
            return found;
    // The compiler root is tried last and only when set; its result, found or not, is the answer.
    if (!parameters.compilerRoot.empty())
        return inDirectory(parameters.compilerRoot + "/include", include.name);
    return std::nullopt;
}

IncludeFollower::IncludeFollower(Editor& editor, ParserParameters parameters)
    : editor_(editor), parameters_(std::move(parameters)) {}

std::optional<IncludedFile> IncludeFollower::follow(std::string_view directive,
                                                    const Document& including) {
    const std::optional<IncludeName> include = ParseIncludeDirective(directive);
    if (!include)
        return std::nullopt;
    const int kind = include->quoted ? include_flags::FollowQuoted : include_flags::FollowAngled;
    if (!(parameters_.flags & kind))
        return std::nullopt;
    const std::optional<std::string> path = ResolveInclude(parameters_, *include, including.name);
    // The path is marked visited before it is loaded. A file that then fails to load is not tried
    // again in this scan, and a file that includes itself stops here.
    if (!path || !visited_.add(*path))
        return std::nullopt;
    // The callback hears of the file before it is read, including when it later fails to load.
    if (shown_)
        shown_(*path);
    // An open document with exactly this name is scanned instead of the disk copy; loaded stays
    // null because the editor owns it.
    for (Document* document = editor_.documents; document; document = document->next)
        if (document->name == *path)
            return IncludedFile{document, nullptr};
    IncludedFile file;
    file.loaded = LoadScanDocument(editor_.languages, *path);
    // A file that resolved but cannot be read yields nothing, silently, like a missing include.
    if (!file.loaded)
        return std::nullopt;
    file.document = file.loaded.get();
    return file;
}

} // namespace scrib
