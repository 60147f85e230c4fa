/*
 * Keeps a text as a list of line blocks and edits it in place with edit scripts whose commands use
 * line numbers of the text before the script. Each command is mapped to a current position through
 * a running offset, and a block cursor that only moves forward finds the position. The line views
 * point into caller-kept text, into archive storage held in keepAlive_, or into decoded copies
 * held in decoded_. Insert and delete keep size_ and the block lengths in step, and the cursor
 * must be reset before each script.
 */
#include "cms/line_sequence.h"

#include "cms/cms_error.h"
#include "cms/cms_messages.h"
#include "cms/text_file.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace scrib::cms {

namespace {

// The lines of an archive text. In memory only LF ends a line; in a text read
// from a file a CR before the LF belongs to the line end.
std::vector<std::string_view> splitLines(std::string_view text, bool crLf) {
    // Without CR handling, "a\nb\n" and "a\nb" both give two lines: a final LF adds no empty line,
    // and an empty text gives none.
    if (crLf)
        return SplitLines(text);
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Reads "a12 3" or "d12 3" at the start of `line`.
struct Command {
    char kind;
    std::size_t line;
    std::size_t count;
};

// Consumes leading digits only; false when there is none, and rest is left untouched then.
bool readNumber(std::string_view& rest, std::size_t& value) {
    std::size_t digits = 0;
    value = 0;
    // The value saturates at this limit, so value * 10 + 9 can never wrap, however long the digit
    // run is.
    constexpr std::size_t limit = std::numeric_limits<std::size_t>::max() / 10 - 10;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
        value = value < limit ? value * 10 + static_cast<std::size_t>(rest[digits] - '0') : limit;
        ++digits;
    }
    rest.remove_prefix(digits);
    return digits > 0;
}

// "d12 3" gives {'d', 12, 3}: the first number follows the letter at once, spaces or tabs come
// before the count, and any text after the count is ignored.
Command parseCommand(std::string_view line) {
    // An empty line is reported as an unknown command '\n'.
    const char kind = line.empty() ? '\n' : line.front();
    if (kind != 'a' && kind != 'd')
        Fail(Msg::CmsScriptUnknownCommand, kind);
    std::string_view rest = line.substr(1);
    Command command{kind, 0, 0};
    if (!readNumber(rest, command.line))
        Fail(Msg::CmsScriptMissingNumber);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    if (!readNumber(rest, command.count))
        Fail(Msg::CmsScriptMissingNumber);
    return command;
}

// Blocks are cut at 64 lines and split again once an insert makes one longer than 128.
constexpr std::size_t kBlockLines = 64;

} // namespace

LineSequence::LineSequence(const std::vector<std::string_view>& lines, bool finalLineEnd)
    : finalLineEnd_(finalLineEnd) {
    appendBlocks(lines);
}

LineSequence LineSequence::fromEncoded(const EncodedText& text) {
    LineSequence sequence;
    // The storage is held before any view into it is taken, so the views stay valid for the
    // sequence's life.
    sequence.keepAlive_.push_back(text.storage());
    std::vector<std::string_view> lines = splitLines(text.encoded(), text.fromFile());
    for (std::string_view& line : lines)
        line = sequence.lineView(line, ScriptForm::Archive);
    sequence.appendBlocks(lines);
    // An empty text counts as ending with a line end.
    sequence.finalLineEnd_ = text.encoded().empty() || text.encoded().back() == '\n';
    return sequence;
}

std::string_view LineSequence::lineView(std::string_view line, ScriptForm form) {
    // Lines that need no change are returned as views into the script, without a copy.
    if (form == ScriptForm::Patch || line.find('@') == std::string_view::npos)
        return line;
    std::string plain;
    plain.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '@') {
            // A lone "@" is an error, and so is one at the end of the line; "a@@b" becomes "a@b".
            if (i + 1 >= line.size() || line[i + 1] != '@')
                Fail(Msg::CmsScriptMissingDelimiter);
            ++i;
        }
        plain += line[i];
    }
    // A deque keeps references to its elements valid when it grows, so earlier views into decoded_
    // survive.
    return decoded_.emplace_back(std::move(plain));
}

void LineSequence::apply(const EncodedText& script) {
    keepAlive_.push_back(script.storage());
    apply(script.encoded(), ScriptForm::Archive, script.fromFile());
}

void LineSequence::apply(std::string_view script, ScriptForm form, bool crLf) {
    // Command numbers refer to this length. offset is the current position minus the original
    // position after the commands applied so far.
    const std::size_t original = size();
    std::size_t consumed = 0; // lines of the original text passed by earlier commands
    std::ptrdiff_t offset = 0;
    std::size_t position = 0;
    // seek only moves forward, so the cursor starts again at the first block for each script.
    block_ = 0;
    blockStart_ = 0;
    bool lineEnded = true; // whether the line nextLine read had a line end
    auto nextLine = [&](std::string_view& line) {
        if (position >= script.size())
            return false;
        const std::size_t end = script.find('\n', position);
        lineEnded = end != std::string_view::npos;
        const std::size_t stop = end == std::string_view::npos ? script.size() : end;
        line = script.substr(position, stop - position);
        // The CR is stripped only when an LF followed it, so a final line's trailing CR stays.
        if (crLf && end != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        position = stop == script.size() ? stop : stop + 1;
        return true;
    };
    std::string_view line;
    std::vector<std::string_view> inserted;
    while (nextLine(line)) {
        const Command command = parseCommand(line);
        const auto at = [&](std::size_t originalLine) {
            return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(originalLine) + offset);
        };
        if (command.kind == 'd') {
            if (command.line <= consumed || command.line > original || command.count == 0 ||
                command.count > original - (command.line - 1))
                Fail(Msg::CmsScriptBadRange);
            // When the deletion reaches the end, the line before it becomes last, and that line
            // had a line end.
            if (at(command.line - 1) + command.count == size_)
                finalLineEnd_ = true;
            deleteLines(at(command.line - 1), command.count);
            offset -= static_cast<std::ptrdiff_t>(command.count);
            consumed = command.line - 1 + command.count;
        } else {
            // "aN" inserts after original line N, so a0 inserts at the top. N may equal consumed:
            // after "d3 2", consumed is 4 and "a4 1" is accepted.
            if (command.line < consumed || command.line > original || command.count == 0)
                Fail(Msg::CmsScriptBadRange);
            inserted.clear();
            for (std::size_t i = 0; i < command.count; ++i) {
                std::string_view text;
                if (!nextLine(text))
                    Fail(Msg::CmsScriptEof);
                inserted.push_back(lineView(text, form));
            }
            // Only an insert at the very end decides the text's final line end, taken from the
            // last inserted line.
            if (at(command.line) == size_)
                finalLineEnd_ = lineEnded;
            insertLines(at(command.line), inserted);
            offset += static_cast<std::ptrdiff_t>(command.count);
            consumed = command.line;
        }
    }
    // Deletes can leave blocks empty. They are dropped only here because the cursor holds a block
    // index that erasing would shift.
    std::erase_if(blocks_,
                  [](const std::vector<std::string_view>& block) { return block.empty(); });
}

std::size_t LineSequence::size() const {
    return size_;
}

std::vector<std::string_view> LineSequence::lines() const {
    std::vector<std::string_view> result;
    result.reserve(size_);
    for (const std::vector<std::string_view>& block : blocks_)
        result.insert(result.end(), block.begin(), block.end());
    return result;
}

void LineSequence::appendBlocks(const std::vector<std::string_view>& lines) {
    // 150 lines make blocks of 64, 64 and 22.
    for (std::size_t start = 0; start < lines.size(); start += kBlockLines) {
        const std::size_t end = std::min(lines.size(), start + kBlockLines);
        blocks_.emplace_back(lines.begin() + static_cast<std::ptrdiff_t>(start),
                             lines.begin() + static_cast<std::ptrdiff_t>(end));
    }
    size_ += lines.size();
}

void LineSequence::seek(std::size_t position, bool atEnd) {
    while (block_ < blocks_.size()) {
        const std::size_t end = blockStart_ + blocks_[block_].size();
        // Empty blocks are passed over unless atEnd is set. A position past every block leaves
        // block_ equal to blocks_.size().
        if (position < end || (atEnd && position == end))
            return;
        blockStart_ = end;
        ++block_;
    }
}

void LineSequence::deleteLines(std::size_t position, std::size_t count) {
    assert(position + count <= size_);
    // The loop may span several blocks. Once a block is emptied from `first` onward, the next seek
    // at the same position moves on, because the position now equals that block's end.
    size_ -= count;
    while (count > 0) {
        seek(position, false);
        assert(block_ < blocks_.size() && position >= blockStart_);
        std::vector<std::string_view>& block = blocks_[block_];
        const std::size_t first = position - blockStart_;
        assert(first < block.size());
        const std::size_t taken = std::min(count, block.size() - first);
        block.erase(block.begin() + static_cast<std::ptrdiff_t>(first),
                    block.begin() + static_cast<std::ptrdiff_t>(first + taken));
        count -= taken;
    }
}

void LineSequence::insertLines(std::size_t position, const std::vector<std::string_view>& lines) {
    assert(position <= size_);
    size_ += lines.size();
    // One empty block is created so that seek has a target in an empty sequence.
    if (blocks_.empty())
        blocks_.emplace_back();
    // With atEnd, an insert just after a block's last line is appended to that block rather than
    // put before the next block's first line.
    seek(position, true);
    assert(block_ < blocks_.size() && position >= blockStart_ &&
           position - blockStart_ <= blocks_[block_].size());
    std::vector<std::string_view>& block = blocks_[block_];
    block.insert(block.begin() + static_cast<std::ptrdiff_t>(position - blockStart_), lines.begin(),
                 lines.end());
    if (block.size() <= 2 * kBlockLines)
        return;
    // Too long: its tail moves into new blocks after it.
    std::vector<std::vector<std::string_view>> tail;
    // A block of 164 lines keeps its first 64, and the rest become blocks of 64 and 36 placed
    // right after it. The cursor's blockStart_ stays correct because this block still starts where
    // it did.
    for (std::size_t start = kBlockLines; start < block.size(); start += kBlockLines) {
        const std::size_t end = std::min(block.size(), start + kBlockLines);
        tail.emplace_back(block.begin() + static_cast<std::ptrdiff_t>(start),
                          block.begin() + static_cast<std::ptrdiff_t>(end));
    }
    block.resize(kBlockLines);
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(block_ + 1),
                   std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
}

} // namespace scrib::cms
