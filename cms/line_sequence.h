// A text under edit by edit scripts ("d%d %d" and "a%d %d" commands with line
// numbers of the text before the script). The text is kept as pieces of line
// arrays in a balanced tree, so that applying a chain of scripts costs what the
// scripts say, not one rewrite of the whole text per script.
#pragma once

#include "cms/archive.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace scrib::cms {

enum class ScriptForm {
    // As stored in an archive: "@" doubled in inserted lines.
    Archive,
    // A patch script: plain lines; a line starting with "@" where a command is
    // expected ends the commands.
    Patch
};

class LineSequence {
public:
    LineSequence() = default;
    // Views that the caller keeps alive as long as the sequence.
    explicit LineSequence(const std::vector<std::string_view>& lines);
    // The whole text of an archive revision; the sequence keeps it alive.
    static LineSequence fromEncoded(const EncodedText& text);

    // Applies a script; throws CmsError with the edit-script messages. After a
    // failure the sequence is unusable. A script given as a view must outlive
    // the sequence; an EncodedText is kept alive here.
    void apply(std::string_view script, ScriptForm form);
    void apply(const EncodedText& script);

    std::size_t size() const;
    std::vector<std::string_view> lines() const;

private:
    struct Piece {
        std::uint32_t left = 0, right = 0;
        std::uint32_t priority = 0;
        std::size_t start = 0, count = 0; // lines in arena_
        std::size_t total = 0;            // lines in this subtree
    };

    std::uint32_t newPiece(std::size_t start, std::size_t count);
    std::size_t total(std::uint32_t node) const { return pieces_[node].total; }
    void update(std::uint32_t node);
    // Splits the subtree into its first `count` lines and the rest.
    void split(std::uint32_t node, std::size_t count, std::uint32_t& left, std::uint32_t& right);
    std::uint32_t merge(std::uint32_t left, std::uint32_t right);
    void deleteLines(std::size_t position, std::size_t count);
    void insertLines(std::size_t position, std::size_t arenaStart, std::size_t count);
    std::string_view lineView(std::string_view line, ScriptForm form);

    std::vector<std::string_view> arena_;
    std::vector<Piece> pieces_{Piece{}}; // piece 0 is the empty tree
    std::uint32_t root_ = 0;
    std::uint32_t random_ = 0x9E3779B9u;
    // Lines that had to be decoded, and the texts the views point into.
    std::deque<std::string> decoded_;
    std::vector<std::shared_ptr<const std::string>> keepAlive_;
};

} // namespace scrib::cms
