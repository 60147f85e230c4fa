/*
 * Adapts the LEdit control to the framework's view and command routing. The construction-time
 * palette sets the colours that editColours and selectionColours return later. Command ids go
 * through one lookup, controlCode, both when running a command and when asking whether it is
 * enabled. Loading, storing and clearing the text all end by resetting the control's state. The
 * change notification from the control then drives the document's modified flag.
 */
#include "yarn/ui/ledit_view.h"

#include "platform/qt/print_dialogs.h"
#include "yarn/framework/command_ids.h"
#include "yarn/framework/document.h"
#include "yarn/ui/yarn_ids.h"

#include <QPrinter>

namespace yarn {

namespace {

// The alpha channel is dropped. Because the colours are sampled once in the constructor, later
// palette changes do not reach the stored colours.
ledit::ColorRef fromPalette(const QPalette& palette, QPalette::ColorRole role) {
    const QColor colour = palette.color(role);
    return ledit::Rgb(static_cast<std::uint8_t>(colour.red()),
                      static_cast<std::uint8_t>(colour.green()),
                      static_cast<std::uint8_t>(colour.blue()));
}

// The framework's edit commands as the control's codes.
constexpr std::pair<int, int> kFrameworkToControl[] = {
    {fw::ID_FILE_PRINT_SETUP, ledit::CmdPrintSetup},
    {fw::ID_FILE_PRINT, ledit::CmdPrint},
    {fw::ID_EDIT_CLEAR, ledit::CmdClear},
    {fw::ID_EDIT_CLEAR_ALL, ledit::CmdClearAll},
    {fw::ID_EDIT_COPY, ledit::CmdCopy},
    {fw::ID_EDIT_CUT, ledit::CmdCut},
    {fw::ID_EDIT_PASTE, ledit::CmdPaste},
    {fw::ID_EDIT_SELECT_ALL, ledit::CmdSelectAll},
    {fw::ID_EDIT_UNDO, ledit::CmdUndo},
    {fw::ID_EDIT_REDO, ledit::CmdRedo},
};

// The control's own command codes, which pass unchanged.
constexpr std::pair<int, int> kControlRanges[] = {
    {1001, 1007}, {1011, 1017}, {1021, 1023}, {1025, 1027}, {1031, 1033}};

// The control's code for a command, 0 when the command is not the control's.
int controlCode(int id) {
    // The table is checked before the ranges. Examples: fw::ID_EDIT_COPY gives CmdCopy; 1012 falls
    // in {1011, 1017} and passes as 1012; 1024 lies between {1021, 1023} and {1025, 1027}, so it
    // gives 0.
    for (const auto& [framework, code] : kFrameworkToControl)
        if (framework == id)
            return code;
    for (const auto& [first, last] : kControlRanges)
        if (id >= first && id <= last)
            return id;
    // Callers treat 0 as "not this view's command" and return false, so the command goes on to
    // other handlers.
    return 0;
}

} // namespace

CLEditView::CLEditView(QWidget* parent)
    : ledit::LEdit(parent), windowBackground_(fromPalette(palette(), QPalette::Base)),
      windowText_(fromPalette(palette(), QPalette::Text)),
      selectionBackground_(fromPalette(palette(), QPalette::Highlight)),
      selectionText_(fromPalette(palette(), QPalette::HighlightedText)) {
    setOption(ledit::OptionRepaint);
    // Registers this object as the host for kEditControlId, which is the only id
    // controlNotification responds to.
    setNotify(kEditControlId, this);
    clearState();
}

// clearState runs after setText and textLoaded, so the state is reset only once the loaded text is
// in place.
void CLEditView::serializeRawLoad(std::string bytes) {
    setText(std::move(bytes));
    textLoaded();
    clearState();
}

std::string CLEditView::serializeRawStore() const {
    return getText();
}

void CLEditView::clearForNewDocument() {
    clearText();
    clearState();
}

// Print preview has no control code, so it is handled here; every other id is handed to the
// control only when controlCode maps it.
bool CLEditView::onCommand(int id) {
    if (id == fw::ID_FILE_PRINT_PREVIEW) {
        printPreview();
        return true;
    }
    const int code = controlCode(id);
    if (code == 0)
        return false;
    runCommand(code);
    return true;
}

bool CLEditView::onUpdateCommand(int id, fw::CommandState& state) {
    // Print preview is enabled exactly when the control reports that CmdPrint can run; the state
    // is reset to its defaults before `enabled` is set.
    const int code = id == fw::ID_FILE_PRINT_PREVIEW ? ledit::CmdPrint : controlCode(id);
    if (code == 0)
        return false;
    state = {};
    state.enabled = queryCommand(code);
    return true;
}

void CLEditView::printPreview() {
    QPrinter& target = printer();
    // The printer's document name comes from the document title, or an empty string when no
    // document is attached.
    target.setDocName(QString::fromLocal8Bit(documentTitle()));
    platform::printDialogs().preview(target, this,
                                     [this](QPrinter& page) { printTo(page, false); });
}

void CLEditView::controlNotification(int controlId, ledit::Notification code) {
    if (controlId == kEditControlId && code == ledit::NotifyChange)
        onChange();
}

// A view may have no document; when it does, the flag is set when any of the low 16 bits of
// getState() is set.
void CLEditView::onChange() {
    if (document())
        document()->setModifiedFlag((getState() & 0xFFFF) != 0);
}

// Only the background changes for printing; the text colour is the window text colour in both
// cases.
ledit::EditColours CLEditView::editColours(bool printing) {
    return {printing ? printingBackground_ : windowBackground_, windowText_};
}

ledit::EditColours CLEditView::selectionColours() {
    return {selectionBackground_, selectionText_};
}

std::optional<ledit::ColorRef> CLEditView::tokenColour(const ledit::WordRecord&) {
    return std::nullopt;
}

void CLEditView::wordClicked(const ledit::WordRecord&) {}

std::string CLEditView::documentTitle() {
    return document() ? document()->title() : std::string();
}

} // namespace yarn
