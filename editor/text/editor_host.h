// What the editor logic asks of the windows around it. The frame installs its
// implementation; without one every call does nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace scrib {

class Document;
struct EditView;

class EditorHost {
public:
    virtual ~EditorHost() = default;

    // Brings the window of `view` to the front; the editor has already made it active.
    virtual void showView(EditView& /*view*/) {}
    // A line in the output window's message tab.
    virtual void printOutput(std::string_view /*text*/) {}
    virtual void setWaitCursor(bool /*on*/) {}
    // The document's name or its Modified state changed: titles must follow.
    virtual void documentStateChanged(Document& /*document*/) {}
    // The document was written: its autosave copy is no longer needed.
    virtual void deleteAutosaveCopy(Document& /*document*/) {}
};

// Shows the wait cursor for the lifetime of a scope.
class WaitCursor {
public:
    explicit WaitCursor(EditorHost& host) : host_(host) { host_.setWaitCursor(true); }
    ~WaitCursor() { host_.setWaitCursor(false); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    EditorHost& host_;
};

// The system clipboard's text, as bytes of the program's code page.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // None when the clipboard holds no text.
    virtual std::optional<std::string> text() = 0;
    virtual void setText(std::string_view text) = 0;
};

} // namespace scrib
