// Comparing two directory trees file by file: which files stand on one side
// only, and which of those on both sides differ.
#pragma once

#include <string>
#include <vector>

namespace scrib::cms {

enum class FileComparison { Identical, Different, OnlyInFirst, OnlyInSecond, Unreadable };

struct ComparedFile {
    // The path below the compared directories, with '/' between its parts.
    std::string path;
    FileComparison result = FileComparison::Identical;

    bool operator==(const ComparedFile&) const = default;
};

struct DirectoryDiffRequest {
    std::string first, second;
    // Only files whose names match this pattern ('*' and '?'); empty: every file.
    std::string pattern;
    // Walk the subdirectories too.
    bool recursive = true;
    // With kDiffIgnoreWhiteSpace or kDiffIgnoreCase, files whose bytes differ are
    // compared line by line under those options; otherwise bytes decide.
    unsigned options = 0;
};

// Every regular file found under either directory, sorted by path (a file inside
// a directory that one side lacks is listed on its own). Symbolic links to
// directories are not followed. Equal sizes and bytes are checked in blocks, so
// the cost is reading the files of equal size once. Throws CmsError "File %s not
// found!" when either directory cannot be read; a file that cannot be read is
// listed as Unreadable.
std::vector<ComparedFile> CompareDirectories(const DirectoryDiffRequest& request);

// The files of `result` that are not identical.
bool AnyDifference(const std::vector<ComparedFile>& result);

} // namespace scrib::cms
