// Patch scripts: an edit script followed by "@" and the checksums of the source
// and of the result, and their application to a source file.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace scrib::cms {

// A 28-bit checksum of a text read in text mode: it depends on the lines only,
// not on their line ends. Never 0, which a patch script uses for "no check".
long LinesChecksum(std::span<const std::string_view> lines);
// The checksum of a file; 0 when it cannot be read.
long FileChecksum(const std::string& path);

// The end of a patch script: a line "@" where a command is expected, then a
// line of the two checksums (source, result) and nothing more. The commands are
// walked as the applier walks them, inserted lines skipped by their count, so a
// line of inserted text that starts with "@" is never taken for the trailer.
// None for a plain edit script (or one the applier will refuse).
struct PatchTrailer {
    std::size_t commandsEnd; // where the "@" line starts
    long sourceChecksum;
    long resultChecksum;
};
std::optional<PatchTrailer> FindPatchTrailer(std::string_view script);

// Applies a patch script to `source`, writing `output`; asks "Source file CRC
// differs! Continue?" when the source is not the one the script was made from,
// and reports every failure. The source is never changed, and the output is
// only written when the commands applied. True when the result is the one
// the script promises.
bool ApplyPatch(const std::string& script, const std::string& source, const std::string& output);

} // namespace scrib::cms
