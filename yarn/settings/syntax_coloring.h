// The syntax-highlight settings kept in the ".stx" file beside the program:
// per group of file types a CSyntaxSet of keywords with colours and categories,
// and seven window colours; with the lookups the source views make.
#pragma once

#include "ledit/ledit_messages.h"
#include "yarn/settings/ordered_map.h"

#include <string>
#include <string_view>
#include <vector>

namespace yarn {

using ledit::ColorRef;

struct CSyntaxSet {
    std::string name; // kept in the file, not shown
    OrderedMap<ColorRef> keywordColours;
    std::vector<std::string> fileTypes; // ".e": the dot included, case ignored
    OrderedMap<std::string> keywordCategories;

    bool operator==(const CSyntaxSet&) const = default;

    // The distinct category names, in the order their first keyword appears.
    std::vector<std::string> categories() const;
    // The keywords of a category, in map order.
    std::vector<std::string> keywordsOf(std::string_view category) const;
    // The colour of the category's first keyword; none for a category without keywords.
    const ColorRef* categoryColour(std::string_view category) const;
    // The file types joined with ";", as the dialog shows them.
    std::string fileTypeText() const;
};

struct CSyntaxColoring {
    std::vector<CSyntaxSet> sets;
    ColorRef number = 0x000A0AFF;
    ColorRef defaultColour = 0x00000000;
    ColorRef quotedText = 0x00C8C800;
    ColorRef comment = 0x00000000;
    ColorRef background = 0x00F0F0F0;
    ColorRef selectionBackground = 0x00000000;
    ColorRef selectionForeground = 0x00FFFFFF;

    bool operator==(const CSyntaxColoring&) const = default;

    // The first set one of whose file types is the file's extension: the text
    // of its name from the last "." on, ".e" when the name has none.
    const CSyntaxSet* findSetForFile(std::string_view path) const;
};

// The colour of a keyword of the set, none when the word is not one.
const ColorRef* KeywordColour(const CSyntaxSet& set, std::string_view word);

// The extension FindSetForFile compares, lower-cased.
std::string FileExtension(std::string_view path);

// The file's bytes.
std::string EncodeSyntaxColoring(const CSyntaxColoring& coloring);
// Throws fw::ArchiveError for a damaged file.
CSyntaxColoring DecodeSyntaxColoring(std::string_view bytes);

} // namespace yarn
