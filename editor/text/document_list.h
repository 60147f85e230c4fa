// The open documents (sorted by name, one per name) and the views that show
// them (in creation order), with the active view.
#pragma once

#include <cstdint>
#include <string_view>

class QWidget;

namespace scrib {

class Document;
class Editor;
struct EditView;

// The document with exactly this name; with `create`, a new empty one when none
// is open. Null when there is none or memory is refused.
Document* FindDocument(Editor& editor, std::string_view name, bool create);
// Releases a document that no view shows; false while a view still shows it.
bool FreeDocument(Editor& editor, Document* document);
// Deletes every line, resets the saved caret and mark, drops comment spans and
// the function list, clears Modified.
void ClearDocument(Editor& editor, Document& document);
// Gives a document another name, keeping the list sorted.
void RenameDocument(Editor& editor, Document& document, std::string_view name);

// A new view of `document`, appended to the views and made active; it starts at
// the document's saved caret. Null when memory is refused.
EditView* CreateView(Editor& editor, Document& document, QWidget* window = nullptr);
// Makes `view` active; the outgoing view's caret and mark go to its document's
// saved fields.
void ActivateView(Editor& editor, EditView* view);
EditView* FindView(const Editor& editor, std::uint32_t id);
// Closes a view; when it is the last view of a Modified document that is not an
// internal buffer, asks whether to save first. False when the user cancels or
// the save fails: the view stays open.
bool CloseView(Editor& editor, EditView* view);

} // namespace scrib
