/*
 * Builds the default syntax colouring: a single "Eiffel" word set for files ending in .e, with
 * three categories of words, plus the colours for numbers, quoted text, comments, plain text,
 * background and selection.
 */
#include "yarn/settings/default_syntax.h"

namespace yarn {

namespace {

using ledit::Rgb;

// Each list gives one colour and one category name to all of its words.
constexpr const char* kKeywords[] = {
    "alias",   "all",      "and",     "as",        "check",    "class",  "create",   "creation",
    "debug",   "deferred", "do",      "else",      "elseif",   "end",    "ensure",   "expanded",
    "export",  "external", "feature", "from",      "frozen",   "if",     "implies",  "indexing",
    "infix",   "inherit",  "inspect", "invariant", "is",       "like",   "local",    "loop",
    "not",     "obsolete", "old",     "once",      "or",       "prefix", "redefine", "rename",
    "require", "rescue",   "retry",   "select",    "separate", "strip",  "then",     "undefine",
    "unique",  "until",    "variant", "when",      "xor",
};

constexpr const char* kEntities[] = {"Current", "Result", "Void", "True", "False", "Precursor"};

constexpr const char* kBasicClasses[] = {
    "ANY",       "GENERAL",       "PLATFORM",       "NONE",       "BOOLEAN",    "CHARACTER",
    "INTEGER",   "REAL",          "DOUBLE",         "POINTER",    "BIT",        "STRING",
    "ARRAY",     "COLLECTION",    "LINKED_LIST",    "DICTIONARY", "STD_INPUT",  "STD_OUTPUT",
    "STD_ERROR", "STD_FILE_READ", "STD_FILE_WRITE", "MEMORY",     "EXCEPTIONS", "ARGUMENTS",
};

// N is deduced from the array, so the lists need no separate counts or terminating entries.
template <std::size_t N>
void addCategory(CSyntaxSet& set, const char* category, ColorRef colour,
                 const char* const (&words)[N]) {
    for (const char* word : words) {
        // Each word gets both a colour and a category name, so the two maps hold the same words.
        set.keywordColours.set(word, colour);
        set.keywordCategories.set(word, category);
    }
}

} // namespace

CSyntaxColoring DefaultEiffelSyntax() {
    CSyntaxSet eiffel;
    eiffel.name = "Eiffel";
    eiffel.fileTypes = {".e"};
    // Categories are added in this order: keywords, then entities, then basic classes.
    addCategory(eiffel, "Keywords", Rgb(0, 0, 160), kKeywords);
    addCategory(eiffel, "Entities", Rgb(128, 0, 128), kEntities);
    addCategory(eiffel, "Basic classes", Rgb(0, 110, 110), kBasicClasses);

    CSyntaxColoring coloring;
    // The set is moved in, since eiffel is not used after this.
    coloring.sets.push_back(std::move(eiffel));
    coloring.number = Rgb(200, 60, 0);
    coloring.defaultColour = Rgb(0, 0, 0);
    coloring.quotedText = Rgb(160, 20, 20);
    coloring.comment = Rgb(0, 128, 0);
    coloring.background = Rgb(255, 255, 255);
    // Selected text shows white on this background.
    coloring.selectionBackground = Rgb(51, 102, 204);
    coloring.selectionForeground = Rgb(255, 255, 255);
    return coloring;
}

} // namespace yarn
