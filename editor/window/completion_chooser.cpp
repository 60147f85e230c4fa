/*
 * Shows the completion candidates near the caret and returns the chosen name, or none when the
 * user cancels. Up to kMenuLimit names go into a popup menu opened just below the caret, and
 * longer lists go into a modal list dialog with OK and Cancel. Names are converted with
 * platform::fromAnsi on the way in and back with platform::toAnsi on the way out.
 */
#include "editor/window/completion_chooser.h"

#include "base/messages.h"
#include "editor/editor_messages.h"
#include "editor/text/caret_moves.h"
#include "editor/text/editor.h"
#include "editor/window/editor_window.h"
#include "platform/qt/codepage.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>

namespace scrib {

namespace {

// Up to this many names show in a popup menu.
constexpr std::size_t kMenuLimit = 24;

QPoint belowCaret(EditorWindow& window) {
    const EditView& view = window.view();
    const EditorLook& look = window.look();
    // A caret on the sentinel is placed at column 0, since there is no line text to measure.
    const int column =
        view.caretLine == view.document->sentinel
            ? 0
            : ScreenColumn(view.caretLine->view(), view.caretColumn, window.editor().tabSize());
    // The point is the caret's cell one line height lower, in viewport coordinates, and it is
    // mapped to screen coordinates for the popup; column 10, first column 4, character width 8 and
    // left margin 2 give x 50.
    const QPoint local(look.leftMargin + (column - view.firstColumn) * look.charWidth,
                       (view.caretRow + 1) * look.lineHeight);
    return window.viewport()->mapToGlobal(local);
}

std::optional<std::string> fromMenu(EditorWindow& window, const std::vector<std::string>& names) {
    QMenu menu(&window);
    menu.setObjectName(QStringLiteral("Completion"));
    for (const std::string& name : names)
        menu.addAction(platform::fromAnsi(name));
    // exec blocks until the menu closes and returns null when nothing was chosen.
    const QAction* chosen = menu.exec(belowCaret(window));
    if (!chosen)
        return std::nullopt;
    return platform::toAnsi(chosen->text());
}

std::optional<std::string> fromList(EditorWindow& window, const std::vector<std::string>& names) {
    QDialog dialog(&window);
    dialog.setObjectName(QStringLiteral("Completion"));
    dialog.setWindowTitle(platform::fromAnsi(MessageText(Msg::CompletionTitle)));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    for (const std::string& name : names)
        list->addItem(platform::fromAnsi(name));
    // The first row is preselected, so OK without a click takes the first name.
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Activating a row accepts the dialog, just as OK does.
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    // A rejected dialog, or one with no current row, gives no name.
    if (dialog.exec() != QDialog::Accepted || !list->currentItem())
        return std::nullopt;
    return platform::toAnsi(list->currentItem()->text());
}

} // namespace

std::optional<std::string> ChooseCompletion(EditorWindow& window,
                                            const std::vector<std::string>& names) {
    // Exactly 24 names still make a menu, while 25 switch to the list dialog.
    return names.size() <= kMenuLimit ? fromMenu(window, names) : fromList(window, names);
}

} // namespace scrib
