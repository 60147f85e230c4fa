// File names as the project commands handle them: the IDE's current directory,
// full paths, and the parts of a name (directory, extension).
#pragma once

#include <string>
#include <string_view>

namespace scrib {

// The IDE's current directory (the process's).
std::string CurrentDirectory();
// Makes `directory` the IDE's current directory; false when it cannot.
bool SetCurrentDirectory(const std::string& directory);

// Normalises a file name in place: a leading "./" goes; a name starting with
// "../" is resolved from the current directory; a name holding '/' is kept; a
// bare name is joined to the current directory.
void MakeFullPath(std::string& name);
std::string FullPath(std::string name);

// "dir/name" without doubling a '/' that `directory` already ends with.
std::string JoinPath(std::string_view directory, std::string_view name);

// The part after the last '/'.
std::string_view FileNameOf(std::string_view path);
// The text after the last dot of the name, without the dot; empty when none.
std::string_view ExtensionOf(std::string_view path);
// The name without directory, with its extension replaced by `extension`
// (given without the dot); a name without a dot gets it appended.
std::string WithExtension(std::string_view path, std::string_view extension);

bool EqualIgnoringCase(std::string_view a, std::string_view b);
bool ContainsIgnoringCase(std::string_view text, std::string_view part);
std::string ToUpper(std::string text);

bool IsDirectory(const std::string& path);
bool IsFile(const std::string& path);
bool PathExists(const std::string& path);

} // namespace scrib
