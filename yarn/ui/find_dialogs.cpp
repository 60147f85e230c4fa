/*
 * Builds the Find and Replace dialogs out of Qt widgets and reads their fields back as codepage
 * strings and ledit find flags. Each constructor makes its widgets through small helpers that set
 * the label text and an object name, then lays them out. It also ties the search buttons' enabled
 * state to whether the search field holds text. No search runs here: the buttons are only exposed
 * through accessors, and callers read text(), replacement() and flags() when one is pressed.
 */
#include "yarn/ui/find_dialogs.h"

#include "ledit/ledit_messages.h"
#include "platform/qt/codepage.h"
#include "yarn/framework/messages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace yarn {

namespace {

// Message texts are in the program's codepage, so every label goes through fromAnsi before Qt
// shows it.
QString label(Msg id) {
    return platform::fromAnsi(Text(id));
}

// With autoDefault off, a button that has focus does not take over Enter, so Enter keeps pressing
// the one button made default (Find Next).
QPushButton* button(Msg id, const char* name, QWidget* parent) {
    auto* made = new QPushButton(label(id), parent);
    made->setObjectName(QLatin1String(name));
    made->setAutoDefault(false);
    return made;
}

// The object name lets findChild locate the widget; the minimum width of 260 keeps the field
// usable when the initial text is short or empty.
QLineEdit* field(const std::string& text, const char* name, QWidget* parent) {
    auto* made = new QLineEdit(platform::fromAnsi(text), parent);
    made->setObjectName(QLatin1String(name));
    made->setMinimumWidth(260);
    return made;
}

QCheckBox* check(Msg id, const char* name, bool checked, QWidget* parent) {
    auto* made = new QCheckBox(label(id), parent);
    made->setObjectName(QLatin1String(name));
    made->setChecked(checked);
    return made;
}

// Both dialogs encode whole word and match case the same way through this helper; two unchecked
// boxes give 0, and only FindDialog adds a direction bit.
std::uint32_t wordAndCaseFlags(const QCheckBox* wholeWord, const QCheckBox* matchCase) {
    return (wholeWord->isChecked() ? ledit::FindWholeWord : 0u) |
           (matchCase->isChecked() ? ledit::FindMatchCase : 0u);
}

} // namespace

// Only the whole-word and match-case bits of `flags` are read; any up bit passed in is ignored,
// because Down is always checked below.
FindDialog::FindDialog(const std::string& text, std::uint32_t flags, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Find"));
    setWindowTitle(label(Msg::FindTitle));
    text_ = field(text, "FindWhat", this);
    wholeWord_ = check(Msg::WholeWordOption, "WholeWord", flags & ledit::FindWholeWord, this);
    matchCase_ = check(Msg::MatchCaseOption, "MatchCase", flags & ledit::FindMatchCase, this);
    auto* direction = new QGroupBox(label(Msg::DirectionLabel), this);
    up_ = new QRadioButton(label(Msg::UpOption), direction);
    up_->setObjectName(QStringLiteral("Up"));
    auto* down = new QRadioButton(label(Msg::DownOption), direction);
    down->setObjectName(QStringLiteral("Down"));
    // The two radio buttons share the group box, so they are exclusive: checking Down leaves Up
    // unchecked, and flags() reads only up_.
    down->setChecked(true);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(up_);
    directionLayout->addWidget(down);
    findNext_ = button(Msg::FindNextButton, "FindNext", this);
    // As the default button, Find Next is what Enter in the text field presses.
    findNext_->setDefault(true);
    QPushButton* cancel = button(Msg::CancelButton, "Cancel", this);
    // Only Cancel is connected here; Find Next gets its work from whoever uses findNextButton().
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QVBoxLayout;
    auto* row = new QFormLayout;
    row->addRow(label(Msg::FindWhatLabel), text_);
    fields->addLayout(row);
    auto* options = new QHBoxLayout;
    auto* checks = new QVBoxLayout;
    checks->addWidget(wholeWord_);
    checks->addWidget(matchCase_);
    options->addLayout(checks);
    options->addWidget(direction);
    fields->addLayout(options);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(findNext_);
    buttons->addWidget(cancel);
    buttons->addStretch();
    // Giving the layout `this` makes it the dialog's layout; the nested layouts made without a
    // parent are reparented as they are added.
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // The text passed to the constructor was set before this connection existed, so textChanged
    // never reports it; the direct call sets the initial state, for example a disabled Find Next
    // when the search text is empty.
    auto enable = [this] { findNext_->setEnabled(!text_->text().isEmpty()); };
    connect(text_, &QLineEdit::textChanged, this, enable);
    enable();
    // Selecting the initial text lets typing replace the previous search at once.
    text_->selectAll();
}

std::string FindDialog::text() const {
    return platform::toAnsi(text_->text());
}

// Example: with Whole word checked and Up chosen, the result is FindWholeWord | FindUp; with
// nothing checked and Down chosen, it is 0.
std::uint32_t FindDialog::flags() const {
    return wordAndCaseFlags(wholeWord_, matchCase_) | (up_->isChecked() ? ledit::FindUp : 0u);
}

// The same pattern as FindDialog but with no direction group, so the passed flags only seed the
// two check boxes.
ReplaceDialog::ReplaceDialog(const std::string& text, const std::string& replacement,
                             std::uint32_t flags, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("Replace"));
    setWindowTitle(label(Msg::ReplaceTitle));
    text_ = field(text, "FindWhat", this);
    replacement_ = field(replacement, "ReplaceWith", this);
    wholeWord_ = check(Msg::WholeWordOption, "WholeWord", flags & ledit::FindWholeWord, this);
    matchCase_ = check(Msg::MatchCaseOption, "MatchCase", flags & ledit::FindMatchCase, this);
    findNext_ = button(Msg::FindNextButton, "FindNext", this);
    findNext_->setDefault(true);
    replace_ = button(Msg::ReplaceButton, "Replace", this);
    replaceAll_ = button(Msg::ReplaceAllButton, "ReplaceAll", this);
    QPushButton* cancel = button(Msg::CancelButton, "Cancel", this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QVBoxLayout;
    auto* rows = new QFormLayout;
    rows->addRow(label(Msg::FindWhatLabel), text_);
    rows->addRow(label(Msg::ReplaceWithLabel), replacement_);
    fields->addLayout(rows);
    fields->addWidget(wholeWord_);
    fields->addWidget(matchCase_);
    fields->addStretch();
    auto* buttons = new QVBoxLayout;
    for (QPushButton* each : {findNext_, replace_, replaceAll_, cancel})
        buttons->addWidget(each);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // All three search buttons follow the one field: an empty search text disables Find Next,
    // Replace and Replace All together.
    auto enable = [this] {
        const bool hasText = !text_->text().isEmpty();
        for (QPushButton* each : {findNext_, replace_, replaceAll_})
            each->setEnabled(hasText);
    };
    connect(text_, &QLineEdit::textChanged, this, enable);
    enable();
    text_->selectAll();
}

std::string ReplaceDialog::text() const {
    return platform::toAnsi(text_->text());
}

std::string ReplaceDialog::replacement() const {
    return platform::toAnsi(replacement_->text());
}

// Never contains FindUp, whatever flags the dialog was built with.
std::uint32_t ReplaceDialog::flags() const {
    return wordAndCaseFlags(wholeWord_, matchCase_);
}

} // namespace yarn
