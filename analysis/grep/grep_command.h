// The find-in-files command without its dialog: the options kept between
// searches (the flag word is the setting "Grep"), the histories of patterns and
// directories, the checks of a request, and the search with its results in the
// output window's hit list.
#pragma once

#include "analysis/grep/find_in_files.h"

#include <optional>
#include <string>
#include <vector>

namespace scrib {

class GrepState {
public:
    // The flags from the settings; the directory is the current one.
    GrepState();

    GrepOptions options;
    std::vector<std::string> patterns;    // newest first
    std::vector<std::string> directories; // newest first

    // The dialog's request: checks it, then brings the options and histories up
    // to date. An empty mask gives "No files specified", an empty pattern
    // "Empty search string?", a directory that is not one its message; the
    // text of the message when refused. The directory loses a trailing '/'.
    std::optional<std::string> accept(GrepOptions request);
};

// The flags as the dialog's check boxes set them: "Multiple" clears case and
// whole words.
int GrepFlags(bool regularExpression, bool ignoreCase, bool wholeWords, bool multiple,
              bool subdirectories);

// Searches with the options and shows the hits ("Searching for '%s' in '%s':
// %d hits.", one "[file:line] text" entry each, then what could not be read);
// "'%s': not found" in the error box when nothing matched. Returns the hits.
std::size_t RunGrep(const GrepOptions& options);

} // namespace scrib
