/*
 * Keeps the shared bookmark list in step with the text and moves a view's caret to a bookmark. The
 * edit callbacks re-point, merge or drop bookmarks as line records are replaced, split, joined or
 * deleted, and GotoBookmark places the caret. The list stays newest first and holds at most one
 * bookmark per line record. current_ is an index into the list, so every removal goes through
 * remove, which keeps that index on the same bookmark.
 */
#include "editor/text/bookmarks.h"

#include "editor/text/block.h"
#include "editor/text/document.h"
#include "editor/text/edit_view.h"
#include "editor/text/editor.h"
#include "editor/text/text_line.h"

#include <algorithm>
#include <cassert>

namespace scrib {

// The sentinel past the last line cannot be marked. A line already marked is only made current, so
// set never adds a duplicate.
bool Bookmarks::set(Editor& editor) {
    EditView* view = editor.activeView;
    if (!view || view->caretLine == view->document->sentinel)
        return false;
    auto same = std::find_if(list_.begin(), list_.end(), [&](const Bookmark& bookmark) {
        return bookmark.line == view->caretLine;
    });
    if (same != list_.end()) {
        current_ = static_cast<std::size_t>(same - list_.begin());
        return true;
    }
    // Inserting at the front shifts every older index up by one, which is why current_ is reset to
    // 0 rather than kept.
    list_.insert(list_.begin(), Bookmark{view->caretLine, view});
    current_ = 0;
    return true;
}

void Bookmarks::makeCurrent(std::size_t index) {
    assert(index < list_.size());
    current_ = index;
}

std::optional<std::size_t> Bookmarks::advance() {
    if (list_.empty())
        return std::nullopt;
    // Wraps to 0 after the last and when nothing is current. With three bookmarks, current 2
    // becomes 0 and current 1 becomes 2.
    current_ = current_ && *current_ + 1 < list_.size() ? *current_ + 1 : 0;
    return current_;
}

void Bookmarks::remove(std::size_t index) {
    assert(index < list_.size());
    list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(index));
    if (list_.empty())
        current_.reset();
    else if (current_ == index)
        current_ = 0;
    else if (current_ && *current_ > index)
        --*current_;
}

template <typename Predicate> void Bookmarks::removeIf(Predicate doomed) {
    // Walking from the end means each remove only shifts entries already visited, so no entry is
    // skipped.
    for (std::size_t i = list_.size(); i-- > 0;)
        if (doomed(list_[i]))
            remove(i);
}

void Bookmarks::dropView(const EditView* view) {
    removeIf([view](const Bookmark& bookmark) { return bookmark.view == view; });
}

std::vector<std::string> Bookmarks::texts() const {
    std::vector<std::string> texts;
    texts.reserve(list_.size());
    for (const Bookmark& bookmark : list_)
        texts.emplace_back(bookmark.line->view());
    return texts;
}

void Bookmarks::moveAll(const TextLine* from, TextLine* to) {
    for (Bookmark& bookmark : list_)
        if (bookmark.line == from)
            bookmark.line = to;
    // Two bookmarks that now share a line become one, the newer kept.
    for (std::size_t i = list_.size(); i-- > 0;) {
        // Only entries below i are newer, and removing from the back leaves their indices
        // untouched. For example, if bookmarks 0 and 2 are both on `to`, index 2 goes.
        const bool earlierOnLine =
            list_[i].line == to &&
            std::any_of(list_.begin(), list_.begin() + static_cast<std::ptrdiff_t>(i),
                        [to](const Bookmark& newer) { return newer.line == to; });
        if (earlierOnLine)
            remove(i);
    }
}

void Bookmarks::charsInserted(Document&, TextLine* old, TextLine* line, int, int) {
    // A new record for the same line hands its bookmarks over. An edit that keeps the record
    // changes nothing.
    if (old != line)
        moveAll(old, line);
}

// A bookmark marks where its line starts: after a break in the middle of the
// line that start is in the new head record.
void Bookmarks::lineSplit(Document&, TextLine* line, TextLine* head, int column, int) {
    if (column > 0)
        moveAll(line, head);
}

// An empty line joined to another is a deleted line and takes its bookmark
// along; the bookmarks of two lines with text both go to the joined line.
void Bookmarks::linesJoined(Document&, TextLine* first, TextLine* second, TextLine* joined,
                            int firstLength, int) {
    // The joined line is exactly as long as the first when the second added no characters. With
    // firstLength 0, first's bookmarks go and second's move. With firstLength 4 and joined length
    // 4, second's go and first's move.
    const bool secondEmpty = joined->length == firstLength;
    if (firstLength == 0)
        dropLine(first);
    else if (secondEmpty)
        dropLine(second);
    // Both moves always run, so a bookmark from each line merges into the newer one on the joined
    // line.
    moveAll(first, joined);
    moveAll(second, joined);
}

void Bookmarks::dropLine(const TextLine* line) {
    removeIf([line](const Bookmark& bookmark) { return bookmark.line == line; });
}

void Bookmarks::lineDeleted(Document&, TextLine* line, int) {
    dropLine(line);
}

void Bookmarks::textCleared(Document& document) {
    // Every bookmark set in any view of the cleared document goes, whatever line it is on.
    removeIf(
        [&document](const Bookmark& bookmark) { return bookmark.view->document == &document; });
}

bool GotoBookmark(Editor& editor, const Bookmark& bookmark) {
    EditView& view = *bookmark.view;
    // The view is activated first so that Unmark below acts on this view's mark. The switch
    // happens even when false is returned.
    if (editor.activeView != &view) {
        editor.host().showView(view);
        editor.activeView = &view;
    }
    if (view.caretLine == bookmark.line && view.caretColumn == 0)
        return false;
    Unmark(editor);
    view.repaint |= kRepaintCaretMoved;
    view.caretLine = bookmark.line;
    view.caretColumn = 0;
    return true;
}

} // namespace scrib
