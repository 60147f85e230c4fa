/*
 * Writer numbers the source files and collects entries, then text() renders the file lines
 * followed by the definitions and then the declarations. Reader keeps the rendered text and
 * answers each lookup by scanning it directly, without an index. find locates the name after a
 * kind letter at a line start and parses the numbers that follow. fileName counts lines, because
 * file k is written on line k.
 */
#include "formats/xref/cross_reference.h"

#include <cassert>
#include <charconv>

namespace formats::xref {

namespace {

// IsDefinition matches a kind by its presence in this string.
constexpr std::string_view kDefinitionKinds = "FVMStTE";

// The line runs from `start` to the next '\n', or to the end of the text; a trailing '\r' from the
// CR LF ends is dropped.
std::string_view lineAt(std::string_view text, std::size_t start) {
    const std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

// The decimal numbers after the name, separated by blanks; empty when some
// other text stands there.
std::vector<int> numbersIn(std::string_view rest) {
    std::vector<int> numbers;
    std::size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && rest[i] == ' ')
            ++i;
        if (i == rest.size())
            break;
        int value = 0;
        const auto [end, error] = std::from_chars(rest.data() + i, rest.data() + rest.size(), value);
        // A number must end at a blank or at the end of the line, so " 2 40x" rejects the whole
        // line; an out-of-range value fails as well.
        if (error != std::errc() || (end != rest.data() + rest.size() && *end != ' '))
            return {};
        numbers.push_back(value);
        i = static_cast<std::size_t>(end - rest.data());
    }
    return numbers;
}

} // namespace

bool HasLastLine(char kind) {
    return kind == 'S' || kind == 'T' || kind == 't';
}

bool IsDefinition(char kind) {
    return kDefinitionKinds.find(kind) != std::string_view::npos;
}

Writer::Writer(std::string source) {
    files_.push_back(std::move(source));
}

// The search is linear, so a path seen before keeps its number; the first new path after the
// source gets 2.
int Writer::fileNumber(const std::string& path) {
    for (std::size_t i = 0; i < files_.size(); ++i)
        if (files_[i] == path)
            return static_cast<int>(i) + 1;
    files_.push_back(path);
    return static_cast<int>(files_.size());
}

void Writer::add(Entry entry) {
    // These checks run only in builds with asserts; the reader splits on blanks, so a name
    // containing one could not be found.
    assert(entry.file >= 1 && entry.file <= static_cast<int>(files_.size()));
    assert(!entry.name.empty() && entry.name.find(' ') == std::string::npos);
    entries_.push_back(std::move(entry));
}

std::string Writer::text() const {
    std::string text;
    for (const std::string& file : files_)
        text += "@ " + file + "\r\n";
    // Two passes keep the order of addition within each group while putting definitions first.
    for (const bool definitions : {true, false}) {
        for (const Entry& entry : entries_) {
            if (IsDefinition(entry.kind) != definitions)
                continue;
            text += entry.kind;
            text += ' ' + entry.name + ' ' + std::to_string(entry.file) + ' ' +
                    std::to_string(entry.line);
            if (HasLastLine(entry.kind))
                text += ' ' + std::to_string(entry.lastLine > 0 ? entry.lastLine : entry.line);
            text += "\r\n";
        }
    }
    return text;
}

std::optional<Entry> Reader::find(std::string_view name) const {
    if (name.empty())
        return std::nullopt;
    const std::string_view text = text_;
    const std::string key = " " + std::string(name);
    // The search resumes one character after each hit, so overlapping matches are not missed.
    for (std::size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) {
        // The kind letter starts its line, and the whole name is followed by a blank.
        if (at == 0 || (at >= 2 && text[at - 2] != '\n'))
            continue;
        const std::size_t after = at + key.size();
        // A name at the very end of the text has no following blank and is skipped.
        if (after >= text.size() || text[after] != ' ')
            continue;
        const std::size_t lineStart = at - 1;
        const std::string_view line = lineAt(text, lineStart);
        const std::vector<int> numbers = numbersIn(line.substr(after - lineStart));
        Entry entry;
        entry.kind = text[lineStart];
        entry.name = name;
        // One number is a line of file 1, since file keeps its default of 1; the third number is
        // read only for kinds that carry a last line.
        if (numbers.size() == 1) {
            entry.line = numbers[0];
        } else if (numbers.size() >= 2) {
            entry.file = numbers[0];
            entry.line = numbers[1];
            if (numbers.size() >= 3 && HasLastLine(entry.kind))
                entry.lastLine = numbers[2];
        } else {
            // A line with no valid numbers is skipped, and the search goes on to the next
            // occurrence.
            continue;
        }
        return entry;
    }
    return std::nullopt;
}

std::optional<std::string> Reader::fileName(int file) const {
    if (file < 1)
        return std::nullopt;
    const std::string_view text = text_;
    std::size_t start = 0;
    // Skips file - 1 line ends; file 3 starts after the second '\n'.
    for (int k = 1; k < file; ++k) {
        start = text.find('\n', start);
        if (start == std::string_view::npos)
            return std::nullopt;
        ++start;
    }
    const std::string_view line = lineAt(text, start);
    const std::size_t blank = line.find(' ');
    // A line that does not start with '@', such as an entry line reached past the file lines,
    // gives nothing.
    if (line.empty() || line[0] != '@' || blank == std::string_view::npos)
        return std::nullopt;
    return std::string(line.substr(blank + 1));
}

} // namespace formats::xref
