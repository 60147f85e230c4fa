/*
 * Searches every file under a directory whose name fits one of the masks, and collects each
 * matching line with its file and number. FindInFiles builds one LineTest from the options, then
 * walks the tree once per mask with a Walk that owns a FileSearch. The FileSearch reads each file
 * in blocks and appends hits straight into the result that FindInFiles returns. A literal pattern
 * is scanned over whole blocks, while word lists and regular expressions are tested line by line.
 * Directories and files that cannot be opened or read are listed in the result and do not stop the
 * search.
 */
#include "analysis/grep/find_in_files.h"

#include "analysis/analysis_messages.h"
#include "analysis/grep/file_mask.h"
#include "editor/regex/regex.h"

#include <algorithm>
#include <cctype>
#include <array>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace scrib {

namespace {

constexpr std::size_t kBufferSize = 150001;

bool isIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Upper-casing maps each byte through this table, which is filled once from std::toupper.
std::array<char, 256> upperTable() {
    std::array<char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] = static_cast<char>(std::toupper(c));
    return table;
}

const std::array<char, 256> kUpper = upperTable();

void upperCase(std::string& text) {
    for (char& c : text)
        c = kUpper[static_cast<unsigned char>(c)];
}

// How a line is tested.
class LineTest {
public:
    explicit LineTest(const GrepOptions& options);

    bool valid() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Whether the whole pattern is one literal text found by scanning a block.
    bool literal() const { return mode_ == Mode::Literal; }
    const std::string& text() const { return text_; }
    bool ignoreCase() const { return ignoreCase_; }
    bool matches(std::string_view line) const;
    // For a literal: whether the occurrence at `at` of `line` counts.
    bool wholeWordAt(std::string_view line, std::size_t at) const;

private:
    enum class Mode { Literal, Words, Expression };

    Mode mode_ = Mode::Literal;
    bool ignoreCase_ = true;
    bool wholeWords_ = false;
    std::string text_;
    std::vector<std::string> words_;
    RegularExpression expression_;
    std::string error_;
};

LineTest::LineTest(const GrepOptions& options) {
    ignoreCase_ = !(options.flags & grep_flags::CaseSensitive);
    text_ = options.pattern;
    if (options.flags & grep_flags::Multiple) {
        // Multiple words ignore case and whole words; fewer than two is a plain search.
        ignoreCase_ = true;
        std::string rest = text_;
        upperCase(rest);
        // Words are split at spaces and tabs after upper-casing, so "foo  Bar" gives FOO and BAR.
        // With Multiple set, the whole-words flag is never read, and a single word falls through
        // to the expression or literal test still ignoring case, with text_ still the full
        // pattern, blanks included.
        for (std::size_t i = 0; i < rest.size();) {
            const std::size_t start = rest.find_first_not_of(" \t", i);
            if (start == std::string::npos)
                break;
            const std::size_t end = std::min(rest.find_first_of(" \t", start), rest.size());
            words_.push_back(rest.substr(start, end - start));
            i = end;
        }
        if (words_.size() >= 2) {
            mode_ = Mode::Words;
            return;
        }
        words_.clear();
    } else {
        wholeWords_ = (options.flags & grep_flags::WholeWords) != 0;
    }
    if (options.flags & grep_flags::RegularExpression) {
        mode_ = Mode::Expression;
        expression_ = RegularExpression(text_, ignoreCase_ ? RegularExpression::CaseInsensitive
                                                           : RegularExpression::NoOptions);
        if (!expression_.isValid())
            error_ = expression_.errorString();
        return;
    }
    // The literal is upper-cased once here, to match the upper-cased lines and blocks it is
    // compared with.
    if (ignoreCase_)
        upperCase(text_);
}

bool LineTest::wholeWordAt(std::string_view line, std::size_t at) const {
    if (!wholeWords_)
        return true;
    // Only the characters just outside the occurrence are checked: "ab" at 1 in "xab" fails on
    // 'x', while "ab" at 0 in "ab;" passes.
    const std::size_t end = at + text_.size();
    return (at == 0 || !isIdentifierChar(line[at - 1])) &&
           (end >= line.size() || !isIdentifierChar(line[end]));
}

bool LineTest::matches(std::string_view line) const {
    switch (mode_) {
    case Mode::Words: {
        std::string upper(line);
        upperCase(upper);
        // Every word must appear somewhere in the line, in any order and even inside a longer
        // word.
        return std::ranges::all_of(words_, [&](const std::string& word) {
            return upper.find(word) != std::string::npos;
        });
    }
    case Mode::Expression:
        // An empty line never enters the loop, so it never matches an expression. After a match
        // that fails the word test, the search restarts one character past that match's start, so
        // a later, overlapping match can still count.
        for (std::size_t from = 0; from < line.size();) {
            const RegexMatch match = expression_.match(line, from);
            if (!match.hasMatch())
                return false;
            const auto start = static_cast<std::size_t>(match.capturedStart());
            if (!wholeWords_ ||
                ((start == 0 || !isIdentifierChar(line[start - 1])) &&
                 (static_cast<std::size_t>(match.capturedEnd()) >= line.size() ||
                  !isIdentifierChar(line[static_cast<std::size_t>(match.capturedEnd())]))))
                return true;
            from = start + 1;
        }
        return false;
    case Mode::Literal: {
        if (text_.empty())
            return false;
        std::string upper;
        std::string_view haystack = line;
        if (ignoreCase_) {
            upper = line;
            upperCase(upper);
            haystack = upper;
        }
        for (std::size_t at = haystack.find(text_); at != std::string_view::npos;
             at = haystack.find(text_, at + 1))
            if (wholeWordAt(haystack, at))
                return true;
        return false;
    }
    }
    return false;
}

// One file, read in blocks; lines that straddle a block are carried over.
class FileSearch {
public:
    FileSearch(const LineTest& test, std::vector<GrepHit>& hits) : test_(test), hits_(hits) {
        buffer_.resize(kBufferSize);
    }
    // False when the file cannot be read.
    bool search(const std::string& path);

private:
    void block(std::string_view data, bool last);
    void literalBlock(std::string_view data);
    void addHit(std::string_view line) {
        hits_.push_back({*path_, lineNumber_, std::string(line)});
    }

    const LineTest& test_;
    std::vector<GrepHit>& hits_;
    std::vector<char> buffer_;
    // The upper-cased copy of a block, reused from block to block.
    std::string upper_;
    const std::string* path_ = nullptr;
    // The number of the first line not yet counted; it starts at 1 for each file.
    int lineNumber_ = 0;
};

std::string_view withoutCr(std::string_view line) {
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

bool FileSearch::search(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    path_ = &path;
    lineNumber_ = 1;
    std::size_t kept = 0; // the start of an unfinished line, moved to the front
    bool ok = true;
    for (;;) {
        if (kept == buffer_.size())
            buffer_.resize(buffer_.size() * 2); // a line longer than the block
        const ssize_t got = ::read(fd, buffer_.data() + kept, buffer_.size() - kept);
        // A read error ends the file with false; hits from lines already searched stay, and Walk
        // lists the file as unreadable.
        if (got < 0) {
            ok = false;
            break;
        }
        const std::size_t filled = kept + static_cast<std::size_t>(got);
        // At end of file, the kept bytes form a last line without '\n', which is searched with
        // last set.
        if (got == 0) {
            if (filled > 0)
                block({buffer_.data(), filled}, true);
            break;
        }
        const std::string_view data(buffer_.data(), filled);
        const std::size_t lastNewline = data.rfind('\n');
        // With no '\n' in the buffer yet, everything is kept and reading goes on, and the buffer
        // grows when it is full.
        if (lastNewline == std::string_view::npos) {
            kept = filled;
            continue;
        }
        // Only complete lines go to block(). The bytes after the last '\n' move to the front: 10
        // bytes filled with the last '\n' at 6 leave 3 kept bytes.
        block(data.substr(0, lastNewline + 1), false);
        kept = filled - lastNewline - 1;
        std::memmove(buffer_.data(), buffer_.data() + lastNewline + 1, kept);
    }
    ::close(fd);
    return ok;
}

void FileSearch::block(std::string_view data, bool last) {
    if (test_.literal()) {
        literalBlock(data);
        return;
    }
    std::size_t start = 0;
    while (start < data.size()) {
        std::size_t end = data.find('\n', start);
        if (end == std::string_view::npos) {
            if (!last)
                break;
            end = data.size();
        }
        // The trailing '\r' is dropped, so lines of CRLF files are matched and shown without it.
        const std::string_view line = withoutCr(data.substr(start, end - start));
        if (test_.matches(line))
            addHit(line);
        ++lineNumber_;
        start = end + 1;
    }
}

// The text is searched in the whole block (upper-cased first when case does not
// count); the line of each occurrence is then found, and counted lines are
// only those between occurrences.
void FileSearch::literalBlock(std::string_view data) {
    std::string_view haystack = data;
    if (test_.ignoreCase()) {
        upper_.assign(data);
        upperCase(upper_);
        haystack = upper_;
    }
    const std::string& text = test_.text();
    std::size_t counted = 0; // lines are counted up to here
    std::size_t from = 0;
    while (from < haystack.size()) {
        const void* found =
            ::memmem(haystack.data() + from, haystack.size() - from, text.data(), text.size());
        if (!found)
            break;
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(found) - haystack.data());
        const std::size_t lineStart = haystack.rfind('\n', at) == std::string_view::npos
                                          ? 0
                                          : haystack.rfind('\n', at) + 1;
        std::size_t lineEnd = haystack.find('\n', at);
        if (lineEnd == std::string_view::npos)
            lineEnd = haystack.size();
        lineNumber_ += static_cast<int>(std::count(data.begin() + static_cast<std::ptrdiff_t>(counted),
                                                   data.begin() + static_cast<std::ptrdiff_t>(lineStart), '\n'));
        counted = lineStart;
        // Whole words: another occurrence on the line may still stand alone.
        const std::string_view line = withoutCr(haystack.substr(lineStart, lineEnd - lineStart));
        bool hit = false;
        // The check starts at the occurrence that was found and tries later ones on the same line
        // until one passes; positions here are relative to lineStart.
        for (std::size_t pos = at - lineStart; pos != std::string_view::npos && !hit;
             pos = line.find(text, pos + 1))
            hit = test_.wholeWordAt(line, pos);
        if (hit)
            addHit(withoutCr(data.substr(lineStart, lineEnd - lineStart)));
        // Searching resumes after the line's '\n', so a line is reported at most once, however
        // often the text appears on it.
        from = lineEnd + 1;
    }
    lineNumber_ += static_cast<int>(std::count(data.begin() + static_cast<std::ptrdiff_t>(counted), data.end(), '\n'));
}

bool isDirectory(const std::string& path) {
    struct stat info;
    // lstat does not follow links, so a link to a directory is not walked into. isRegularFile uses
    // stat, so a link to a regular file is searched, while a link to a directory fails both tests
    // and is skipped.
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

class Walk {
public:
    Walk(const GrepOptions& options, const LineTest& test, GrepResult& result,
         const std::function<void(const std::string&)>& progress)
        : options_(options), search_(test, result.hits), result_(result), progress_(progress) {}

    void directory(const std::string& path, const std::string& mask);

private:
    const GrepOptions& options_;
    FileSearch search_;
    GrepResult& result_;
    const std::function<void(const std::string&)>& progress_;
};

void Walk::directory(const std::string& path, const std::string& mask) {
    if (progress_)
        progress_(path);
    DIR* dir = ::opendir(path.c_str());
    if (!dir) {
        result_.unreadable.push_back(path);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(dir);
    // Names are sorted by byte value, and files are searched in that order.
    std::ranges::sort(names);
    const std::string prefix = path.ends_with('/') ? path : path + "/";
    std::vector<std::string> subdirectories;
    for (const std::string& name : names) {
        const std::string full = prefix + name;
        if (isDirectory(full)) {
            // Directories whose names start with '.' are never descended into.
            if (!name.starts_with('.'))
                subdirectories.push_back(full);
            continue;
        }
        if (!MatchFileMask(mask, name) || !isRegularFile(full))
            continue;
        if (!search_.search(full))
            result_.unreadable.push_back(full);
    }
    if (!(options_.flags & grep_flags::Subdirectories))
        return;
    // Subdirectories are visited only after all the files here, in reverse sorted order.
    for (auto sub = subdirectories.rbegin(); sub != subdirectories.rend(); ++sub)
        directory(*sub, mask);
}

} // namespace

GrepResult FindInFiles(const GrepOptions& options,
                       const std::function<void(const std::string&)>& progress) {
    GrepResult result;
    const LineTest test(options);
    // An invalid regular expression returns with only patternError set, before any directory is
    // read.
    if (!test.valid()) {
        result.patternError = test.error();
        return result;
    }
    Walk walk(options, test, result, progress);
    // Each mask makes its own full walk, so a directory is passed to progress once per mask, an
    // unreadable one is listed once per mask, and a file matching two masks is searched twice,
    // giving duplicate hits.
    for (const std::string& mask : SplitFileMasks(options.mask))
        walk.directory(options.directory, mask);
    return result;
}

std::string GrepHitEntry(const GrepHit& hit, const std::string& currentDirectory) {
    const std::filesystem::path file(hit.file);
    // Only the file name is shown when its parent path equals currentDirectory as a path; other
    // files keep the full path. Leading blanks are dropped from the displayed line only.
    const std::string shown = file.parent_path() == std::filesystem::path(currentDirectory)
                                  ? file.filename().string()
                                  : hit.file;
    std::string_view text = hit.text;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return MessageFormat(Msg::GrepHit, shown, hit.line, std::string(text));
}

} // namespace scrib
