// The line-oriented difference engine of the IDE: the CMS stores its edit
// scripts, and the comparison and merge commands show its changes.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scrib::cms {

enum DiffOption : unsigned {
    kDiffChangeList = 0x01,
    kDiffIgnoreWhiteSpace = 0x04,
    kDiffIgnoreCase = 0x08,
    kDiffCSyntax = 0x10,
    kDiffToFile = 0x20,
    kDiffPatchScript = 0x40,
    kDiffKeepInsertedText = 0x80,
    kDiffKeepCommands = 0x200,
};

enum DiffResult { kDiffIdentical = 0, kDiffDifferent = 1, kDiffFailed = 2 };

// One hunk. Line numbers count from 1; a change that deletes nothing has as
// firstDeleted the line of file1 before which it inserts.
struct Change {
    int deletedCount = 0;
    int firstDeleted = 0;
    int insertedCount = 0;
    int firstInserted = 0;
    std::string insertedText;  // with kDiffKeepInsertedText: the lines joined with line ends
    std::string deleteCommand; // with kDiffKeepCommands: "d%d %d\n" or empty
    std::string addCommand;    // with kDiffKeepCommands: "a%d %d\n" or empty

    bool operator==(const Change&) const = default;
};

struct DiffRequest {
    std::string file1, file2;
    std::string outputFile;
    unsigned options = 0;
    std::vector<Change> changes;
};

// Compares two files. With kDiffChangeList fills `changes`; otherwise writes the
// edit script (with kDiffPatchScript the patch script) into outputFile when the
// files differ. Returns a DiffResult; kDiffFailed when a file cannot be read or
// the output cannot be written.
int DiffFiles(DiffRequest& request);

// The changes that turn `a` into `b`: a shortest edit script, in file order.
// Only the white-space and case options matter here.
std::vector<Change> DiffLines(std::span<const std::string_view> a,
                              std::span<const std::string_view> b, unsigned options = 0);

// The edit script of `changes` (LF line ends), with the inserted lines taken from `b`.
std::string EditScriptText(std::span<const Change> changes, std::span<const std::string_view> b);

// Whether the last line of each text ends with a line end.
struct FinalLineEnds {
    bool from = true;
    bool to = true;
};

// The edit script that turns `from` into `to`, as Put stores it. A last line of
// `to` without a line end is written without one, as RCS writes it, and a last
// line counts as changed when only its line end differs.
std::string MakeEditScript(std::span<const std::string_view> from,
                           std::span<const std::string_view> to, FinalLineEnds ends = {});

// What DiffFiles writes for two texts (LF line ends): the edit script, with
// kDiffPatchScript followed by "@" and the checksums of both (computed with the
// white-space and case options off, so that it rebuilds `b` exactly). Empty
// when the texts are the same under the options.
std::string DiffScript(std::span<const std::string_view> a, std::span<const std::string_view> b,
                       unsigned options);

} // namespace scrib::cms
