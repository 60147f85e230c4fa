/*
 * Keeps the text as lines grouped into blocks of roughly kBlockBytes bytes. After assign, each
 * block views its stretch of the loaded string; the first edit to a block copies its lines into a
 * string of its own. Each line is located by an offset and length within its block's bytes.
 * firstLine_ holds the index of each block's first line, so a line is found by binary search.
 * Edits inside one line change a single block in place, while edits that add or remove line breaks
 * rebuild the blocks they touch through replaceLines.
 */
#include "ledit/text_store.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace ledit {

std::string_view TextStore::Block::line(std::size_t index) const {
    const std::string_view bytes = owned ? std::string_view(own) : shared;
    return bytes.substr(spans[index].start, spans[index].length);
}

// The loaded text holds separators between lines, so the copy packs the lines back to back and
// rebases every span; later edits then only shift the spans after the edited line.
std::string& TextStore::Block::edit() {
    if (!owned) {
        std::string copy;
        copy.reserve(textBytes);
        for (Span& span : spans) {
            const std::string_view text = shared.substr(span.start, span.length);
            span.start = static_cast<std::uint32_t>(copy.size());
            copy += text;
        }
        own = std::move(copy);
        shared = {};
        owned = true;
    }
    return own;
}

void TextStore::Block::append(std::string_view line) {
    spans.push_back(
        {static_cast<std::uint32_t>(own.size()), static_cast<std::uint32_t>(line.size())});
    own += line;
    textBytes += line.size();
}

// An empty store still has one empty line, so there is always a line to index and end() to name.
TextStore::TextStore() {
    assign({});
}

void TextStore::assign(std::string text) {
    loaded_ = std::move(text);
    blocks_.clear();
    bytes_ = 0;
    longestLine_ = 0;
    lineCount_ = 0;
    const char* const data = loaded_.data();
    const std::size_t size = loaded_.size();
    std::size_t blockStart = 0;
    std::size_t cursor = 0;
    blocks_.emplace_back();
    blocks_.back().owned = false;
    for (;;) {
        const void* found = std::memchr(data + cursor, '\n', size - cursor);
        const std::size_t newline = found ? static_cast<const char*>(found) - data : size;
        std::size_t lineEnd = newline;
        // A '\r' directly before a '\n' is left out of the line, and text that ends in a newline
        // gets a final empty line: "a\r\nb\n" gives "a", "b" and "".
        if (found && lineEnd > cursor && data[lineEnd - 1] == '\r')
            --lineEnd;
        // A new block starts before a line once the current one already spans kBlockBytes, so a
        // block can run past that size by its last line, and every block holds at least one line.
        if (cursor - blockStart >= kBlockBytes) {
            blocks_.back().shared = std::string_view(data + blockStart, cursor - blockStart);
            blocks_.emplace_back();
            blocks_.back().owned = false;
            blockStart = cursor;
        }
        Block& block = blocks_.back();
        const std::size_t length = lineEnd - cursor;
        block.spans.push_back(
            {static_cast<std::uint32_t>(cursor - blockStart), static_cast<std::uint32_t>(length)});
        block.textBytes += length;
        bytes_ += length;
        longestLine_ = std::max(longestLine_, length);
        ++lineCount_;
        if (!found)
            break;
        cursor = newline + 1;
    }
    blocks_.back().shared = std::string_view(data + blockStart, size - blockStart);
    firstLine_.assign(blocks_.size(), 0);
    renumberFrom(0);
}

std::size_t TextStore::blockOf(std::size_t line) const {
    assert(line < lineCount_);
    auto after = std::upper_bound(firstLine_.begin(), firstLine_.end(), line);
    return static_cast<std::size_t>(after - firstLine_.begin()) - 1;
}

std::string_view TextStore::line(std::size_t index) const {
    const std::size_t block = blockOf(index);
    return blocks_[block].line(index - firstLine_[block]);
}

TextPosition TextStore::end() const {
    return {lineCount_ - 1, line(lineCount_ - 1).size()};
}

TextPosition TextStore::clamp(TextPosition position) const {
    if (position.line >= lineCount_)
        return end();
    position.column = std::min(position.column, line(position.line).size());
    return position;
}

std::string TextStore::text(TextPosition from, TextPosition to, std::string_view lineEnd) const {
    assert(from <= to);
    if (from.line == to.line)
        return std::string(line(from.line).substr(from.column, to.column - from.column));
    std::string result(line(from.line).substr(from.column));
    for (std::size_t index = from.line + 1; index < to.line; ++index) {
        result += lineEnd;
        result += line(index);
    }
    result += lineEnd;
    result += line(to.line).substr(0, to.column);
    return result;
}

std::string TextStore::wholeText(std::string_view lineEnd) const {
    std::string result;
    result.reserve(bytes_ + lineEnd.size() * (lineCount_ - 1));
    for (std::size_t block = 0; block < blocks_.size(); ++block)
        for (std::size_t local = 0; local < blocks_[block].lines(); ++local) {
            if (block != 0 || local != 0)
                result += lineEnd;
            result += blocks_[block].line(local);
        }
    return result;
}

TextPosition TextStore::insert(TextPosition at, std::string_view text) {
    at = clamp(at);
    const std::size_t newline = text.find('\n');
    if (newline == std::string_view::npos) {
        const std::size_t index = blockOf(at.line);
        Block& block = blocks_[index];
        const std::size_t local = at.line - firstLine_[index];
        block.edit().insert(block.spans[local].start + at.column, text);
        block.spans[local].length += static_cast<std::uint32_t>(text.size());
        for (std::size_t next = local + 1; next < block.lines(); ++next)
            block.spans[next].start += static_cast<std::uint32_t>(text.size());
        block.textBytes += text.size();
        bytes_ += text.size();
        longestLine_ = std::max(longestLine_, block.line(local).size());
        // A block that typing has made much larger than the rest is cut up again.
        if (block.textBytes > 2 * kBlockBytes && block.lines() > 1)
            replaceLines(at.line, 1, {block.line(local)});
        return {at.line, at.column + text.size()};
    }

    const std::string_view current = line(at.line);
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t found = newline; found != std::string_view::npos;
         found = text.find('\n', start)) {
        pieces.emplace_back(text.substr(start, found - start));
        start = found + 1;
    }
    pieces.emplace_back(text.substr(start));
    // `lastLength` is taken before the tail is appended, so the returned position lands just after
    // the inserted text. Inserting "X\nY" at column 2 of "abcd" gives "abX" and "Ycd", with the
    // caret at (line + 1, 1). `current` is copied into the pieces before replaceLines changes any
    // block.
    const std::size_t lastLength = pieces.back().size();
    pieces.front().insert(0, current.substr(0, at.column));
    pieces.back().append(current.substr(at.column));
    const std::vector<std::string_view> lines(pieces.begin(), pieces.end());
    replaceLines(at.line, 1, lines);
    return {at.line + pieces.size() - 1, lastLength};
}

void TextStore::erase(TextPosition from, TextPosition to) {
    from = clamp(from);
    to = clamp(to);
    assert(from <= to);
    if (from.line == to.line) {
        const std::size_t index = blockOf(from.line);
        Block& block = blocks_[index];
        const std::size_t local = from.line - firstLine_[index];
        const std::size_t count = to.column - from.column;
        block.edit().erase(block.spans[local].start + from.column, count);
        block.spans[local].length -= static_cast<std::uint32_t>(count);
        for (std::size_t next = local + 1; next < block.lines(); ++next)
            block.spans[next].start -= static_cast<std::uint32_t>(count);
        block.textBytes -= count;
        bytes_ -= count;
        return;
    }
    // Joins the head of the first line with the tail of the last: erasing from (0, 2) to (2, 1) in
    // "abcd", "ef", "ghi" leaves "abhi".
    std::string joined(line(from.line).substr(0, from.column));
    joined += line(to.line).substr(to.column);
    replaceLines(from.line, to.line - from.line + 1, {joined});
}

// A new block opens only before a line, and only once the current one reaches kBlockBytes, so each
// block gets at least one line when `lines` is not empty.
void TextStore::packBlocks(const std::vector<std::string_view>& lines, std::vector<Block>& out) {
    out.emplace_back();
    for (std::string_view text : lines) {
        if (out.back().textBytes >= kBlockBytes)
            out.emplace_back();
        out.back().append(text);
    }
}

void TextStore::replaceLines(std::size_t first, std::size_t count,
                             const std::vector<std::string_view>& lines) {
    assert(count > 0 && !lines.empty() && first + count <= lineCount_);
    const std::size_t firstBlock = blockOf(first);
    const std::size_t lastBlock = blockOf(first + count - 1);
    const Block& head = blocks_[firstBlock];
    const Block& tail = blocks_[lastBlock];

    // Wraps the new lines in the untouched lines before and after the range within the affected
    // blocks, so only blocks firstBlock to lastBlock are rebuilt.
    std::vector<std::string_view> kept;
    for (std::size_t local = 0; local < first - firstLine_[firstBlock]; ++local)
        kept.push_back(head.line(local));
    kept.insert(kept.end(), lines.begin(), lines.end());
    for (std::size_t local = first + count - firstLine_[lastBlock]; local < tail.lines(); ++local)
        kept.push_back(tail.line(local));

    std::vector<Block> rebuilt;
    packBlocks(kept, rebuilt);
    for (std::string_view text : lines)
        longestLine_ = std::max(longestLine_, text.size());
    // The totals drop by the old blocks and rise by the rebuilt ones, so the change is counted
    // without recounting the rest of the store.
    for (std::size_t index = firstBlock; index <= lastBlock; ++index) {
        bytes_ -= blocks_[index].textBytes;
        lineCount_ -= blocks_[index].lines();
    }
    for (const Block& block : rebuilt) {
        bytes_ += block.textBytes;
        lineCount_ += block.lines();
    }
    // `kept` points into the old blocks until here.
    const auto from = blocks_.begin() + static_cast<std::ptrdiff_t>(firstBlock);
    blocks_.erase(from, blocks_.begin() + static_cast<std::ptrdiff_t>(lastBlock + 1));
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(firstBlock),
                   std::make_move_iterator(rebuilt.begin()),
                   std::make_move_iterator(rebuilt.end()));
    // Entries before firstBlock are unchanged; renumberFrom fills in the rest, starting from the
    // block before it.
    firstLine_.resize(blocks_.size());
    renumberFrom(firstBlock);
}

void TextStore::renumberFrom(std::size_t block) {
    // Needs firstLine_ to be correct for the block before `block`; the assert checks that the
    // count adds up to lineCount_.
    std::size_t line = block == 0 ? 0 : firstLine_[block - 1] + blocks_[block - 1].lines();
    for (std::size_t index = block; index < blocks_.size(); ++index) {
        firstLine_[index] = line;
        line += blocks_[index].lines();
    }
    assert(line == lineCount_);
}

} // namespace ledit
