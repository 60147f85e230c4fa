// What the Properties dialog of an editor window says about its document: the
// caret's place, the size, the mark and the language.
#pragma once

#include <string>

namespace scrib {

struct EditView;

struct FileInformation {
    std::string title;    // "Information about 'name'", the name lower-cased
    std::string position; // caret line, its offset as a percentage of the text, column
    std::string size;     // characters (a line end counts one) and lines
    std::string mark;
    std::string language;
    bool modified = false;
};

// Walks the whole text once: O(lines).
FileInformation DescribeFile(EditView& view);

} // namespace scrib
