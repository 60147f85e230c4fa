/*
 * Edits a working copy of the keyboard templates. The list shows the first character of each
 * template's letter in vector order, so a list row is also an index into templates_. Typing a
 * letter or picking a row loads that template's text and caret position into the contents box.
 * add() stores the contents and the caret position under the typed letter at the front, replacing
 * any old entry. erase() removes the selected row. The caller reads templates() once the dialog is
 * accepted.
 */
#include "frame/ui/templates_dialog.h"

#include "base/messages.h"
#include "frame/frame_messages.h"
#include "platform/qt/codepage.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

namespace scrib {

namespace {

QString text(MessageId id) {
    return platform::fromAnsi(MessageText(id));
}

// Accepts only the ASCII letters, so accented characters and digits are rejected.
bool isLetter(QChar ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

} // namespace

TemplatesDialog::TemplatesDialog(std::vector<KeyboardTemplate> templates, QWidget* parent)
    : QDialog(parent), templates_(std::move(templates)), letters_(new QListWidget(this)),
      letter_(new QLineEdit(this)), contents_(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("KeyboardTemplates"));
    setWindowTitle(text(Msg::KeyboardTemplatesTitle));
    letters_->setObjectName(QStringLiteral("Letters"));
    letter_->setObjectName(QStringLiteral("Letter"));
    // The box holds at most one character. letterEdited() still checks that this character is a
    // letter.
    letter_->setMaxLength(1);
    contents_->setObjectName(QStringLiteral("Contents"));
    auto* addButton = new QPushButton(text(Msg::TemplateAddButton), this);
    addButton->setObjectName(QStringLiteral("Add"));
    auto* eraseButton = new QPushButton(text(Msg::TemplateEraseButton), this);
    eraseButton->setObjectName(QStringLiteral("Erase"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(letters_, 0, 0, 4, 1);
    layout->addWidget(new QLabel(text(Msg::TemplateLetterLabel), this), 0, 1);
    layout->addWidget(letter_, 1, 1);
    layout->addWidget(new QLabel(text(Msg::TemplateContentsLabel), this), 2, 1);
    layout->addWidget(contents_, 3, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(addButton);
    row->addWidget(eraseButton);
    row->addStretch();
    row->addWidget(buttons);
    layout->addLayout(row, 4, 0, 1, 2);

    connect(letter_, &QLineEdit::textEdited, this, &TemplatesDialog::letterEdited);
    // Picking a row copies its letter into the box and loads it as if typed. setText() does not
    // emit textEdited, so letterEdited() is called directly.
    connect(letters_, &QListWidget::currentTextChanged, this, [this](const QString& letter) {
        letter_->setText(letter);
        letterEdited(letter);
    });
    connect(addButton, &QPushButton::clicked, this, &TemplatesDialog::add);
    connect(eraseButton, &QPushButton::clicked, this, &TemplatesDialog::erase);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Fills the list from the copy the dialog was given.
    refreshList();
}

void TemplatesDialog::refreshList() {
    // Blocks currentTextChanged while the list is cleared and refilled, so rebuilding it does not
    // overwrite the letter box or the contents.
    const QSignalBlocker quiet(letters_);
    letters_->clear();
    for (const KeyboardTemplate& t : templates_)
        letters_->addItem(platform::fromAnsi(t.letter.substr(0, 1)));
}

// Anything but one letter beeps and empties the box; a defined letter shows its text.
void TemplatesDialog::letterEdited(const QString& typed) {
    // Empty text, as after the box is cleared, loads nothing and leaves the contents as they are.
    if (typed.isEmpty())
        return;
    if (typed.size() != 1 || !isLetter(typed[0])) {
        QApplication::beep();
        letter_->clear();
        return;
    }
    // A letter with no template leaves the contents box unchanged.
    if (const KeyboardTemplate* found = FindTemplate(templates_, typed[0].toLatin1())) {
        contents_->setPlainText(platform::fromAnsi(found->text));
        QTextCursor caret = contents_->textCursor();
        // The stored position is clamped to the end of the text. characterCount() counts one more
        // than the text's length, hence the minus one. Example: for "abc" the count is 4, so a
        // stored 10 becomes 3.
        caret.setPosition(
            std::min<int>(found->position, contents_->document()->characterCount() - 1));
        contents_->setTextCursor(caret);
    }
}

// A letter that exists is replaced; the newest template comes first.
void TemplatesDialog::add() {
    const QString letter = letter_->text();
    const QString contents = contents_->toPlainText();
    // Beeps and stores nothing unless the box holds one character and the contents are not empty.
    if (letter.size() != 1 || contents.isEmpty()) {
        QApplication::beep();
        return;
    }
    const char ch = letter[0].toLatin1();
    // The pointer is turned into an index so the old entry can be erased first, which keeps each
    // letter at most once in the vector.
    if (const KeyboardTemplate* old = FindTemplate(templates_, ch))
        templates_.erase(templates_.begin() + (old - templates_.data()));
    // The caret's current place in the contents box becomes the template's caret position.
    templates_.insert(templates_.begin(),
                      KeyboardTemplate{std::string(1, ch), platform::toAnsi(contents),
                                       contents_->textCursor().position()});
    refreshList();
}

void TemplatesDialog::erase() {
    // The row is an index into templates_ because refreshList() adds the items in vector order.
    // With no row selected, nothing is erased.
    const int row = letters_->currentRow();
    if (row < 0 || row >= static_cast<int>(templates_.size()))
        return;
    templates_.erase(templates_.begin() + row);
    refreshList();
    // Both boxes are cleared, since their text belonged to the template just removed.
    letter_->clear();
    contents_->clear();
}

} // namespace scrib
