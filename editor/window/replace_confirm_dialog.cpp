/*
 * Builds the modal question asked before one match is replaced, with one button per answer. Each
 * button stores its answer in answer_ and then closes the dialog, rejecting for Cancel and
 * accepting for the others. The caller reads answer() after exec, and closing the dialog any other
 * way leaves Cancel.
 */
#include "editor/window/replace_confirm_dialog.h"

#include "base/base_messages.h"
#include "base/messages.h"
#include "editor/editor_messages.h"
#include "platform/qt/codepage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace scrib {

ReplaceConfirmDialog::ReplaceConfirmDialog(const QRect& match, QWidget* window) : QDialog(window) {
    setObjectName(QStringLiteral("Replace"));
    setWindowTitle(platform::fromAnsi(MessageText(Msg::ReplaceConfirmTitle)));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(platform::fromAnsi(MessageText(Msg::ReplaceConfirmQuestion)), this));
    auto* row = new QHBoxLayout;
    const std::pair<MessageId, ReplaceAnswer> choices[] = {
        {Msg::YesButton, ReplaceAnswer::Yes},
        {Msg::NoButton, ReplaceAnswer::No},
        {Msg::AllButton, ReplaceAnswer::All},
        {Msg::CancelAmpButton, ReplaceAnswer::Cancel}};
    for (const auto& [label, answer] : choices) {
        auto* button = new QPushButton(platform::fromAnsi(MessageText(label)), this);
        // Each button's lambda holds its own copy of the answer, so a click reports the answer of
        // the button that was pressed.
        connect(button, &QPushButton::clicked, this, [this, answer = answer] {
            answer_ = answer;
            answer == ReplaceAnswer::Cancel ? reject() : accept();
        });
        row->addWidget(button);
        // Yes is the default button, so Enter answers Yes.
        if (answer == ReplaceAnswer::Yes)
            button->setDefault(true);
    }
    layout->addLayout(row);
    // The size is settled first so that sizeHint covers the laid-out label and buttons before the
    // dialog is placed.
    adjustSize();
    // Centred over the window first; moved to its bottom-left corner when that hides the match.
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    QRect placed(QPoint(0, 0), sizeHint());
    placed.moveCenter(area.center());
    // Both rectangles are global; if the centred dialog covers the match it goes to the window's
    // bottom-left corner, whether or not it still overlaps there.
    if (placed.intersects(match))
        placed.moveBottomLeft(area.bottomLeft());
    move(placed.topLeft());
}

} // namespace scrib
