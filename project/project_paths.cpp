/*
 * Path helpers over std::filesystem and plain string work on '/'-separated names, plus case-blind
 * comparisons. The filesystem queries pass an error_code, so a failure gives an empty or false
 * result instead of an exception. MakeFullPath, FullPath and the name splitters look only at the
 * text and the current directory, and never check that a file exists.
 */
#include "project/project_paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace scrib {

namespace fs = std::filesystem;

namespace {

// Casting to unsigned char first keeps bytes above 127 from reaching toupper as negative values,
// which it does not accept.
char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

} // namespace

// On failure the error_code overload yields an empty path, so the result is then an empty string.
std::string CurrentDirectory() {
    std::error_code error;
    return fs::current_path(error).string();
}

bool SetCurrentDirectory(const std::string& directory) {
    std::error_code error;
    fs::current_path(directory, error);
    return !error;
}

void MakeFullPath(std::string& name) {
    if (name.starts_with("./"))
        name.erase(0, 2);
    // Each leading "../" climbs one parent from the current directory: with the current directory
    // /a/b/c, "../../x" becomes /a/x.
    if (name.starts_with("../")) {
        fs::path directory = CurrentDirectory();
        while (name.starts_with("../")) {
            directory = directory.parent_path();
            name.erase(0, 3);
        }
        name = JoinPath(directory.string(), name);
        return;
    }
    // A relative name such as "sub/x.c" is returned unchanged and is not joined to the current
    // directory.
    if (name.find('/') != std::string::npos)
        return;
    name = JoinPath(CurrentDirectory(), name);
}

std::string FullPath(std::string name) {
    MakeFullPath(name);
    return name;
}

std::string JoinPath(std::string_view directory, std::string_view name) {
    std::string path(directory);
    if (!path.ends_with('/'))
        path += '/';
    path += name;
    return path;
}

std::string_view FileNameOf(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view ExtensionOf(std::string_view path) {
    const std::string_view name = FileNameOf(path);
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

std::string WithExtension(std::string_view path, std::string_view extension) {
    const std::string_view name = FileNameOf(path);
    // rfind gives npos when there is no dot, and substr(0, npos) keeps the whole name: "src/a.c"
    // with "o" gives "a.o", and "src/make" gives "make.o".
    std::string result(name.substr(0, name.rfind('.')));
    return result + '.' + std::string(extension);
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return upper(x) == upper(y); });
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    // std::search, not the ranges form: clang 14 cannot build ranges::subrange
    // with libstdc++ 12, and the fuzz targets are built with clang.
    const auto same = [](char x, char y) { return upper(x) == upper(y); };
    // The empty check is needed because with an empty text std::search returns text.end(), and the
    // answer would otherwise be false.
    return part.empty() ||
           std::search(text.begin(), text.end(), part.begin(), part.end(), same) != text.end();
}

std::string ToUpper(std::string text) {
    std::ranges::transform(text, text.begin(), upper);
    return text;
}

bool IsDirectory(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool IsFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool PathExists(const std::string& path) {
    std::error_code error;
    return fs::exists(path, error);
}

} // namespace scrib
