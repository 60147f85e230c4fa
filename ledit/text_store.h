// The text of an LEdit control: lines without their terminators, held in
// blocks of about 32 KB each with the place of every line in its block. A
// loaded text is kept as it came and its blocks point into it until they are
// first edited, so loading costs one pass over the bytes and eight bytes per
// line; an edit copies at most the blocks it touches and renumbers the block
// index, so typing at the end of a 50 MB text costs what typing in a small one
// does. A line longer than a block gets a block of its own.
//
// Line views stay valid until the next edit. Positions outside the text are
// an error of the caller (asserted); TextPosition::clamp makes any position safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ledit {

// Lines and columns (bytes) count from 0 here.
struct TextPosition {
    std::size_t line = 0;
    std::size_t column = 0;

    auto operator<=>(const TextPosition&) const = default;
};

class TextStore {
public:
    TextStore();

    // Replaces the whole text, keeping `text` as it is. Lines end at LF; a CR
    // just before a LF belongs to the line end. Every other byte, NUL included,
    // is kept.
    void assign(std::string text);

    std::size_t lineCount() const { return lineCount_; }
    std::string_view line(std::size_t index) const;
    // The bytes of the text with CR LF between lines.
    std::size_t length() const { return bytes_ + 2 * (lineCount_ - 1); }
    // The longest line seen since the last assign(); edits may leave it larger
    // than the longest line now in the text, never smaller.
    std::size_t longestLine() const { return longestLine_; }

    // The text between two positions, lines joined with `lineEnd`.
    std::string text(TextPosition from, TextPosition to, std::string_view lineEnd) const;
    std::string wholeText(std::string_view lineEnd) const;
    TextPosition end() const;
    // The position inside the text nearest to `position`.
    TextPosition clamp(TextPosition position) const;

    // Inserts text whose lines are separated by LF; returns the end of the
    // inserted text.
    TextPosition insert(TextPosition at, std::string_view text);
    void erase(TextPosition from, TextPosition to);

    static constexpr std::size_t kBlockBytes = 32 * 1024;

private:
    struct Span {
        std::uint32_t start;
        std::uint32_t length;
    };
    // Lines in a part of the loaded text, or, once edited, in bytes of its own
    // that hold the lines one after another without line ends.
    struct Block {
        std::string_view shared;
        std::string own;
        bool owned = true;
        std::vector<Span> spans;
        std::size_t textBytes = 0; // the lines' bytes

        std::size_t lines() const { return spans.size(); }
        std::string_view line(std::size_t index) const;
        // Copies the lines into the block's own bytes.
        std::string& edit();
        void append(std::string_view line);
    };

    std::size_t blockOf(std::size_t line) const;
    // Replaces lines [first, first + count) by `lines`, which must not be empty.
    void replaceLines(std::size_t first, std::size_t count,
                      const std::vector<std::string_view>& lines);
    // Blocks of about kBlockBytes made from `lines`, appended to `out`.
    static void packBlocks(const std::vector<std::string_view>& lines, std::vector<Block>& out);
    void renumberFrom(std::size_t block);

    std::string loaded_;
    std::vector<Block> blocks_;
    std::vector<std::size_t> firstLine_; // of each block
    std::size_t lineCount_ = 0;
    std::size_t bytes_ = 0;
    std::size_t longestLine_ = 0;
};

} // namespace ledit
