#include "cms/line_sequence.h"

#include "cms/cms_error.h"

#include <cstring>
#include <limits>

namespace scrib::cms {

namespace {

// The lines of an archive text: split at LF only (a CR before it is part of the
// stored line).
std::vector<std::string_view> splitAtLf(std::string_view text) {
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

bool readNumber(std::string_view& rest, std::size_t& value) {
    std::size_t digits = 0;
    value = 0;
    constexpr std::size_t limit = std::numeric_limits<std::size_t>::max() / 10 - 10;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
        value = value < limit ? value * 10 + static_cast<std::size_t>(rest[digits] - '0') : limit;
        ++digits;
    }
    rest.remove_prefix(digits);
    return digits > 0;
}

Command parseCommand(std::string_view line) {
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

} // namespace

LineSequence::LineSequence(const std::vector<std::string_view>& lines) : arena_(lines) {
    if (!arena_.empty())
        root_ = newPiece(0, arena_.size());
}

LineSequence LineSequence::fromEncoded(const EncodedText& text) {
    LineSequence sequence;
    sequence.keepAlive_.push_back(text.storage());
    for (std::string_view line : splitAtLf(text.encoded()))
        sequence.arena_.push_back(sequence.lineView(line, ScriptForm::Archive));
    if (!sequence.arena_.empty())
        sequence.root_ = sequence.newPiece(0, sequence.arena_.size());
    return sequence;
}

std::string_view LineSequence::lineView(std::string_view line, ScriptForm form) {
    if (form == ScriptForm::Patch || line.find('@') == std::string_view::npos)
        return line;
    std::string plain;
    plain.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '@') {
            if (i + 1 >= line.size() || line[i + 1] != '@')
                Fail(Msg::CmsScriptMissingDelimiter);
            ++i;
        }
        plain += line[i];
    }
    return decoded_.emplace_back(std::move(plain));
}

void LineSequence::apply(const EncodedText& script) {
    keepAlive_.push_back(script.storage());
    apply(script.encoded(), ScriptForm::Archive);
}

void LineSequence::apply(std::string_view script, ScriptForm form) {
    const std::size_t original = size();
    std::size_t consumed = 0; // lines of the original text passed by earlier commands
    std::ptrdiff_t offset = 0;
    std::size_t position = 0;
    auto nextLine = [&](std::string_view& line) {
        if (position >= script.size())
            return false;
        const std::size_t end = script.find('\n', position);
        const std::size_t stop = end == std::string_view::npos ? script.size() : end;
        line = script.substr(position, stop - position);
        position = stop == script.size() ? stop : stop + 1;
        return true;
    };
    std::string_view line;
    while (nextLine(line)) {
        if (form == ScriptForm::Patch && !line.empty() && line.front() == '@')
            return;
        const Command command = parseCommand(line);
        if (command.kind == 'd') {
            if (command.line <= consumed || command.count == 0 ||
                command.count > original - (command.line - 1) || command.line > original)
                Fail(Msg::CmsScriptBadRange);
            deleteLines(
                static_cast<std::size_t>(static_cast<std::ptrdiff_t>(command.line - 1) + offset),
                command.count);
            offset -= static_cast<std::ptrdiff_t>(command.count);
            consumed = command.line - 1 + command.count;
        } else {
            if (command.line < consumed || command.line > original || command.count == 0)
                Fail(Msg::CmsScriptBadRange);
            const std::size_t arenaStart = arena_.size();
            for (std::size_t i = 0; i < command.count; ++i) {
                std::string_view inserted;
                if (!nextLine(inserted))
                    Fail(Msg::CmsScriptEof);
                arena_.push_back(lineView(inserted, form));
            }
            insertLines(
                static_cast<std::size_t>(static_cast<std::ptrdiff_t>(command.line) + offset),
                arenaStart, command.count);
            offset += static_cast<std::ptrdiff_t>(command.count);
            consumed = command.line;
        }
    }
}

std::size_t LineSequence::size() const {
    return total(root_);
}

std::vector<std::string_view> LineSequence::lines() const {
    std::vector<std::string_view> result;
    result.reserve(size());
    std::vector<std::uint32_t> stack;
    std::uint32_t node = root_;
    while (node || !stack.empty()) {
        while (node) {
            stack.push_back(node);
            node = pieces_[node].left;
        }
        node = stack.back();
        stack.pop_back();
        const Piece& piece = pieces_[node];
        result.insert(result.end(), arena_.begin() + static_cast<std::ptrdiff_t>(piece.start),
                      arena_.begin() + static_cast<std::ptrdiff_t>(piece.start + piece.count));
        node = piece.right;
    }
    return result;
}

std::uint32_t LineSequence::newPiece(std::size_t start, std::size_t count) {
    // xorshift: priorities only need to look random to keep the tree balanced.
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    Piece piece;
    piece.priority = random_;
    piece.start = start;
    piece.count = count;
    piece.total = count;
    pieces_.push_back(piece);
    return static_cast<std::uint32_t>(pieces_.size() - 1);
}

void LineSequence::update(std::uint32_t node) {
    Piece& piece = pieces_[node];
    piece.total = piece.count + total(piece.left) + total(piece.right);
}

void LineSequence::split(std::uint32_t node, std::size_t count, std::uint32_t& left,
                         std::uint32_t& right) {
    if (!node) {
        left = right = 0;
        return;
    }
    const std::size_t leftTotal = total(pieces_[node].left);
    if (count <= leftTotal) {
        std::uint32_t innerRight;
        split(pieces_[node].left, count, left, innerRight);
        pieces_[node].left = innerRight;
        update(node);
        right = node;
    } else if (count >= leftTotal + pieces_[node].count) {
        std::uint32_t innerLeft;
        split(pieces_[node].right, count - leftTotal - pieces_[node].count, innerLeft, right);
        pieces_[node].right = innerLeft;
        update(node);
        left = node;
    } else {
        // The cut falls inside this piece: its tail becomes a piece of its own.
        const std::size_t head = count - leftTotal;
        const std::uint32_t tail = newPiece(pieces_[node].start + head, pieces_[node].count - head);
        pieces_[tail].priority = pieces_[node].priority;
        pieces_[tail].right = pieces_[node].right;
        update(tail);
        pieces_[node].count = head;
        pieces_[node].right = 0;
        update(node);
        left = node;
        right = tail;
    }
}

std::uint32_t LineSequence::merge(std::uint32_t left, std::uint32_t right) {
    if (!left || !right)
        return left ? left : right;
    if (pieces_[left].priority > pieces_[right].priority) {
        pieces_[left].right = merge(pieces_[left].right, right);
        update(left);
        return left;
    }
    pieces_[right].left = merge(left, pieces_[right].left);
    update(right);
    return right;
}

void LineSequence::deleteLines(std::size_t position, std::size_t count) {
    std::uint32_t before, rest, removed, after;
    split(root_, position, before, rest);
    split(rest, count, removed, after);
    root_ = merge(before, after);
}

void LineSequence::insertLines(std::size_t position, std::size_t arenaStart, std::size_t count) {
    std::uint32_t before, after;
    split(root_, position, before, after);
    root_ = merge(merge(before, newPiece(arenaStart, count)), after);
}

} // namespace scrib::cms
