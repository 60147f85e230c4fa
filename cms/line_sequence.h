// A text under edit by edit scripts ("d%d %d" and "a%d %d" commands with line
// numbers of the text before the script). The lines are kept in short blocks,
// and the commands of a script, which come in ascending order, are applied with
// a cursor that only moves forward: a chain of scripts costs what the scripts
// say, not one rewrite of the whole text per script.
#pragma once

#include "cms/archive.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace scrib::cms {

enum class ScriptForm {
    // As stored in an archive: "@" doubled in inserted lines.
    Archive,
    // The commands of a patch script (without its "@" trailer, see
    // FindPatchTrailer): plain lines.
    Patch
};

class LineSequence {
public:
    LineSequence() = default;
    // Views that the caller keeps alive as long as the sequence.
    explicit LineSequence(const std::vector<std::string_view>& lines, bool finalLineEnd = true);
    // The whole text of an archive revision; the sequence keeps it alive.
    static LineSequence fromEncoded(const EncodedText& text);

    // Applies a script; throws CmsError with the edit-script messages. After a
    // failure the sequence is unusable. A script given as a view must outlive
    // the sequence; an EncodedText is kept alive here. With `crLf`, a CR before
    // a LF belongs to the line end.
    void apply(std::string_view script, ScriptForm form, bool crLf = false);
    void apply(const EncodedText& script);

    std::size_t size() const;
    // Whether the last line ends with a line end (true for an empty text). A
    // text stored without one keeps that through every script: a script's last
    // inserted line may lack its line end too, as in RCS, and then gives the
    // text its end when it is inserted there; deleting the last line gives the
    // text the line end of the line before.
    bool endsWithLineEnd() const { return finalLineEnd_ || size_ == 0; }
    std::vector<std::string_view> lines() const;
    template <typename Visit> void forEachLine(Visit visit) const {
        for (const std::vector<std::string_view>& block : blocks_)
            for (std::string_view line : block)
                visit(line);
    }

private:
    // Moves the cursor to the block holding line `position` (counted from 0); with
    // `atEnd`, a position just after a block's last line stays in that block.
    void seek(std::size_t position, bool atEnd);
    void deleteLines(std::size_t position, std::size_t count);
    void insertLines(std::size_t position, const std::vector<std::string_view>& lines);
    void appendBlocks(const std::vector<std::string_view>& lines);
    std::string_view lineView(std::string_view line, ScriptForm form);

    std::vector<std::vector<std::string_view>> blocks_;
    std::size_t size_ = 0;
    bool finalLineEnd_ = true;
    // The cursor: a block and the position of its first line.
    std::size_t block_ = 0;
    std::size_t blockStart_ = 0;
    // Lines that had to be decoded, and the texts the views point into.
    std::deque<std::string> decoded_;
    std::vector<TextStorage> keepAlive_;
};

} // namespace scrib::cms
