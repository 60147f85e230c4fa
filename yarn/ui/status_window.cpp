/*
 * Runs the output window. A document takes its title from a message; a read-only, unwrapped
 * plain-text view shows the output. A child frame registers the frame and view with the main frame
 * for its whole lifetime. Closing the frame hides it rather than destroying it. The frame is also
 * the search target for Find and Find Next, using the shared search state and the plain-text
 * view's own find; Replace is always disabled.
 */
#include "yarn/ui/status_window.h"

#include "ledit/log_font.h"
#include "platform/qt/codepage.h"
#include "yarn/framework/command_ids.h"
#include "yarn/framework/messages.h"
#include "yarn/ui/main_frame.h"
#include "yarn/ui/yarn_ids.h"

#include <QCloseEvent>
#include <QMdiArea>

namespace yarn {

// The base class runs first; the title is then set from the message.
bool CStatusDoc::onNewDocument() {
    fw::Document::onNewDocument();
    setTitle(std::string(Text(Msg::OutputTitle)));
    return true;
}

CStatusView::CStatusView() {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setObjectName(QStringLiteral("Output"));
}

// Uses the same conversion from LogFont to QFont as the editor settings.
void CStatusView::setOutputFont(const ledit::LogFont& font) {
    setFont(ledit::FontFromLogFont(font));
}

bool CStatusView::onCommand(int id) {
    switch (id) {
    case fw::ID_EDIT_COPY:
        copy();
        return true;
    case fw::ID_EDIT_SELECT_ALL:
        selectAll();
        return true;
    default:
        return false;
    }
}

// The state is reset before the switch, so even ids that return false leave it at its defaults.
bool CStatusView::onUpdateCommand(int id, fw::CommandState& state) {
    state = {};
    switch (id) {
    case fw::ID_EDIT_COPY:
        state.enabled = textCursor().hasSelection();
        return true;
    case fw::ID_EDIT_SELECT_ALL:
        // QPlainTextEdit::document is named explicitly so the text document is used, not another
        // document() reachable from this view.
        state.enabled = !QPlainTextEdit::document()->isEmpty();
        return true;
    // Go to and the bookmarks are not on this window's menu.
    case ID_GO_TO_LINE:
    case ID_SET_BOOKMARK:
    case ID_GO_TO_BOOKMARK:
        state.enabled = false;
        state.visible = false;
        return true;
    default:
        return false;
    }
}

CStatusFrame::CStatusFrame(CMainFrame& mainFrame, fw::Document& document, CStatusView& view)
    : fw::ChildFrame(document, view), mainFrame_(mainFrame), view_(view) {
    // Registering here and deregistering in the destructor keep the main frame's output pointers
    // matched to this frame's lifetime.
    mainFrame.setOutputWindow(this, &view);
}

CStatusFrame::~CStatusFrame() {
    mainFrame_.setOutputWindow(nullptr, nullptr);
}

void CStatusFrame::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the frame and its registration alive; it is hidden, and the next
    // window becomes active.
    event->ignore();
    hide();
    mainFrame_.mdiArea()->activateNextSubWindow();
}

bool CStatusFrame::frameCommand(int id) {
    switch (id) {
    case ID_FIND:
        // The search state is the main frame's, so a search started in a source window can be
        // continued here.
        FindWithDialog(*this, mainFrame_.findState(), &mainFrame_);
        return true;
    case ID_FIND_NEXT:
        FindNext(*this, mainFrame_.findState(), &mainFrame_);
        return true;
    default:
        return false;
    }
}

bool CStatusFrame::frameUpdate(int id, fw::CommandState& state) {
    state = {};
    switch (id) {
    case ID_FIND:
    case ID_FIND_NEXT:
        // Find and Find Next are enabled only while the output holds text.
        state.enabled = !view_.QPlainTextEdit::document()->isEmpty();
        return true;
    case ID_REPLACE:
        state.enabled = false;
        return true;
    default:
        return false;
    }
}

// Each search bit maps to a QTextDocument option. Example: FindUp | FindMatchCase becomes
// FindBackward | FindCaseSensitively. QPlainTextEdit::find searches from the cursor, selects the
// match and returns false when there is none.
bool CStatusFrame::findNext(const std::string& text, std::uint32_t flags) {
    QTextDocument::FindFlags options;
    if (flags & ledit::FindUp)
        options |= QTextDocument::FindBackward;
    if (flags & ledit::FindWholeWord)
        options |= QTextDocument::FindWholeWords;
    if (flags & ledit::FindMatchCase)
        options |= QTextDocument::FindCaseSensitively;
    return view_.find(platform::fromAnsi(text), options);
}

} // namespace yarn
