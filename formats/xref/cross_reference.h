// The cross-reference file (".xrf"): where the symbols of one C source and of
// the files it includes are defined. Text with CR LF line ends:
//   - line k (from 1) names source file k after its first blank: "@ /dir/file.c";
//     file 1 is the source itself;
//   - then one line per symbol: its kind letter, a blank, the name, a blank, the
//     file number and the line number; the kinds 'S', 'T' and 't' add the last
//     line of the definition. A reader also takes a lone number as a line of
//     file 1.
// Kinds: 'F' function, 'V' variable, 'M' macro, 'S' structure or union with its
// body, 't' enumeration with its body, 'T' typedef, 'E' enumeration constant
// (definitions); 'P' function prototype, 'X' extern variable (declarations).
// Definitions come before declarations, so the first entry of a name is the
// best one. Reading looks a name up by its whole text: "max" never finds "maxlen".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace formats::xref {

struct Entry {
    char kind = 'F';
    std::string name;
    int file = 1; // from 1
    int line = 0; // from 1
    int lastLine = 0; // 0 when the kind has none
};

// True for the kinds that carry a last line.
bool HasLastLine(char kind);
// True for definitions (they are written first).
bool IsDefinition(char kind);

class Writer {
public:
    // File 1 is `source`.
    explicit Writer(std::string source);
    // The number of `path`, added when new.
    int fileNumber(const std::string& path);
    void add(Entry entry);
    // The whole file: the file lines, then the definitions and the declarations,
    // each in the order added.
    std::string text() const;

private:
    std::vector<std::string> files_;
    std::vector<Entry> entries_;
};

// A file read whole; lookups scan its text.
class Reader {
public:
    explicit Reader(std::string text) : text_(std::move(text)) {}

    // The first well-formed entry of exactly this name.
    std::optional<Entry> find(std::string_view name) const;
    // The name on line `file`, after its first blank; none past the file lines.
    std::optional<std::string> fileName(int file) const;

private:
    std::string text_;
};

} // namespace formats::xref
