/*
 * Implements the lookups on CSyntaxSet and CSyntaxColoring and the ".stx" encoding. The file holds
 * a count of sets, each written as an archive object of class CSyntaxSet version 1. Each set holds
 * a name, keyword colours, file types and keyword categories. Seven window colours follow the sets
 * in a fixed order. Keyword maps are OrderedMaps, so entries keep their file order. Extension
 * matching lower-cases ASCII letters only.
 */
#include "yarn/settings/syntax_coloring.h"

#include "yarn/framework/archive.h"

#include <algorithm>

namespace yarn {

namespace {

// The class name and version are written with each set object, and the reader passes this same
// value to in.object.
constexpr fw::ArchiveClass kSyntaxSetClass{"CSyntaxSet", 1};

// Only A to Z are folded; every other byte, non-ASCII included, passes through unchanged whatever
// the locale.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), lower);
    return result;
}

void writeSet(fw::ArchiveWriter& out, const CSyntaxSet& set) {
    out.string(set.name);
    // The colour count is written as an i32 and the category count with count(). readSet reads
    // each the same way, so both sides must change together.
    out.i32(static_cast<std::int32_t>(set.keywordColours.size()));
    for (const auto& [keyword, colour] : set.keywordColours) {
        out.string(keyword);
        out.i32(static_cast<std::int32_t>(colour));
    }
    out.stringList(set.fileTypes);
    out.count(static_cast<std::uint32_t>(set.keywordCategories.size()));
    for (const auto& [keyword, category] : set.keywordCategories) {
        out.string(keyword);
        out.string(category);
    }
}

CSyntaxSet readSet(fw::ArchiveReader& in) {
    CSyntaxSet set;
    set.name = in.string();
    const std::int32_t colours = in.i32();
    // A negative count can only come from a damaged file, and it is reported as Truncated at the
    // current offset.
    if (colours < 0)
        throw fw::ArchiveError(fw::ArchiveError::Reason::Truncated, in.offset());
    in.expect(static_cast<std::uint32_t>(colours), 5); // a string of at least 1 byte, an i32
    for (std::int32_t i = 0; i < colours; ++i) {
        // The keyword is read into a local first. Within a single call, the order in which two
        // arguments read the archive would be unspecified.
        std::string keyword = in.string();
        // set replaces an earlier value for a repeated keyword, so a file with duplicates yields
        // fewer entries than its count.
        set.keywordColours.set(keyword, static_cast<ColorRef>(in.i32()));
    }
    set.fileTypes = in.stringList();
    const std::uint32_t categories = in.count();
    in.expect(categories, 2);
    for (std::uint32_t i = 0; i < categories; ++i) {
        std::string keyword = in.string();
        set.keywordCategories.set(keyword, in.string());
    }
    return set;
}

} // namespace

// Each category is searched for linearly among those already found. Names come out in the order of
// their first keyword.
std::vector<std::string> CSyntaxSet::categories() const {
    std::vector<std::string> names;
    for (const auto& [keyword, category] : keywordCategories)
        if (std::find(names.begin(), names.end(), category) == names.end())
            names.push_back(category);
    return names;
}

std::vector<std::string> CSyntaxSet::keywordsOf(std::string_view category) const {
    std::vector<std::string> keywords;
    for (const auto& [keyword, name] : keywordCategories)
        if (name == category)
            keywords.push_back(keyword);
    return keywords;
}

// Keywords are walked in map order, and the result is the colour of the first keyword in the
// category that has a colour entry. Keywords without one are passed over.
const ColorRef* CSyntaxSet::categoryColour(std::string_view category) const {
    for (const auto& [keyword, name] : keywordCategories)
        if (name == category)
            if (const ColorRef* colour = keywordColours.find(keyword))
                return colour;
    return nullptr;
}

std::string CSyntaxSet::fileTypeText() const {
    std::string text;
    for (const std::string& type : fileTypes) {
        if (!text.empty())
            text += ';';
        text += type;
    }
    return text;
}

// Only '/' separates directories. "src/Main.E" gives ".e", and "a.tar.GZ" gives ".gz".
// "dir.x/readme" gives ".e", because the dot is looked for only in the last component.
std::string FileExtension(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string(".e") : lowered(name.substr(dot));
}

// The extension is lowered once, and each file type at each comparison. The first set in vector
// order wins, so a type listed in two sets goes to the earlier one.
const CSyntaxSet* CSyntaxColoring::findSetForFile(std::string_view path) const {
    const std::string extension = FileExtension(path);
    for (const CSyntaxSet& set : sets)
        for (const std::string& type : set.fileTypes)
            if (lowered(type) == extension)
                return &set;
    return nullptr;
}

const ColorRef* KeywordColour(const CSyntaxSet& set, std::string_view word) {
    return set.keywordColours.find(word);
}

std::string EncodeSyntaxColoring(const CSyntaxColoring& coloring) {
    fw::ArchiveWriter out;
    // The set count precedes the objects, and DecodeSyntaxColoring reads the same count, then the
    // seven colours in this same order.
    out.count(static_cast<std::uint32_t>(coloring.sets.size()));
    for (const CSyntaxSet& set : coloring.sets)
        out.object(&set, kSyntaxSetClass, writeSet);
    for (ColorRef colour :
         {coloring.number, coloring.defaultColour, coloring.quotedText, coloring.comment,
          coloring.background, coloring.selectionBackground, coloring.selectionForeground})
        out.i32(static_cast<std::int32_t>(colour));
    return out.bytes();
}

CSyntaxColoring DecodeSyntaxColoring(std::string_view bytes) {
    fw::ArchiveReader in(bytes);
    CSyntaxColoring coloring;
    const std::uint32_t sets = in.count();
    in.expect(sets, 2); // each at least a reference tag
    coloring.sets.reserve(sets);
    for (std::uint32_t i = 0; i < sets; ++i) {
        // The offset is kept before reading, so an empty object is reported where it began.
        const std::size_t at = in.offset();
        auto set = in.object<CSyntaxSet>(kSyntaxSetClass, readSet);
        // An empty result from in.object is reported as BadReference.
        if (!set)
            throw fw::ArchiveError(fw::ArchiveError::Reason::BadReference, at);
        coloring.sets.push_back(*set);
    }
    for (ColorRef* colour :
         {&coloring.number, &coloring.defaultColour, &coloring.quotedText, &coloring.comment,
          &coloring.background, &coloring.selectionBackground, &coloring.selectionForeground})
        *colour = static_cast<ColorRef>(in.i32());
    return coloring;
}

} // namespace yarn
