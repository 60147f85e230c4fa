// Find, Find Next and Replace as the source and output windows run them: the
// dialogs, the messages when nothing is found, and the one search state that
// all windows share for as long as the program runs.
#pragma once

#include <cstdint>
#include <string>

class QWidget;

namespace yarn {

// The shared search: text, replacement and the flags 2 up, 4 whole word, 8 match case.
struct FindState {
    std::string text;
    std::string replacement;
    std::uint32_t flags = 0;
};

// What a window searches in.
class SearchTarget {
public:
    virtual ~SearchTarget() = default;
    // The next match from the selection, selected; false when there is none.
    virtual bool findNext(const std::string& text, std::uint32_t flags) = 0;
    // Replaces the selection when it is a match; false when it is not.
    virtual bool replaceSelection(const std::string& text, const std::string& replacement,
                                  std::uint32_t flags) = 0;
    virtual void replaceAll(const std::string& text, const std::string& replacement,
                            std::uint32_t flags) = 0;
};

// The "Find" dialog: searches stay in it; the state takes the last search made there.
void FindWithDialog(SearchTarget& target, FindState& state, QWidget* parent);
// F3: the Find dialog while there is no search text, else the next match.
void FindNext(SearchTarget& target, FindState& state, QWidget* parent);
// The "Replace" dialog: downward only; the state takes its texts and flags as
// of its last button press.
void ReplaceWithDialog(SearchTarget& target, FindState& state, QWidget* parent);

} // namespace yarn
