// Bookmarks: marked lines shared by every window, listed newest first. Each one
// keeps its line across edits (it joins the editor's line observers): a line
// record that is replaced takes its bookmark along, a deleted line and a closed
// view take theirs away. A current bookmark is where "Goto next" starts from.
// Every operation is linear in the number of bookmarks; none fails.
#pragma once

#include "editor/text/line_observer.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace scrib {

class Editor;
struct EditView;
struct TextLine;

struct Bookmark {
    TextLine* line = nullptr;
    EditView* view = nullptr; // the view it was set in
};

class Bookmarks : public LineObserver {
public:
    // Marks the caret line of the active view; a line holds one bookmark at most.
    // The new bookmark becomes the current one. False without an active view.
    bool set(Editor& editor);
    // Newest first.
    const std::vector<Bookmark>& list() const { return list_; }
    bool empty() const { return list_.empty(); }
    std::optional<std::size_t> current() const { return current_; }
    void makeCurrent(std::size_t index);
    // The bookmark after the current one, the first after the last (or when none
    // is current); it becomes current. None when there are no bookmarks.
    std::optional<std::size_t> advance();
    // The current bookmark, when it is the removed one, moves to the list's head.
    void remove(std::size_t index);
    void dropView(const EditView* view);
    // The text of each bookmarked line, in list order, for the chooser.
    std::vector<std::string> texts() const;

    // LineObserver
    void charsInserted(Document&, TextLine* old, TextLine* line, int, int) override;
    void lineSplit(Document&, TextLine* line, TextLine* head, int column, int) override;
    void linesJoined(Document&, TextLine* first, TextLine* second, TextLine* joined, int,
                     int) override;
    void lineDeleted(Document&, TextLine* line, int) override;
    void textCleared(Document& document) override;

private:
    void moveAll(const TextLine* from, TextLine* to);
    void dropLine(const TextLine* line);
    template <typename Predicate> void removeIf(Predicate doomed);

    std::vector<Bookmark> list_;
    std::optional<std::size_t> current_;
};

// Activates the bookmark's view (through the editor's host) and puts its caret
// at column 0 of the marked line. False when the caret was already there.
bool GotoBookmark(Editor& editor, const Bookmark& bookmark);

} // namespace scrib
