/*
 * Builds the Search and the Search and replace dialogs. These hold an editable pattern box seeded
 * with the history, an optional replacement field, a direction group, option check boxes and a
 * scope group, all set from a SearchState's flags. regexToggled and scopeChanged keep the options
 * consistent while the user edits. flags() rebuilds the flag set from the widgets, carrying over
 * only Confirm and FunctionScope from the old state. accept keeps the dialog open until a pattern
 * and a direction are given.
 */
#include "editor/window/search_dialog.h"

#include "base/report.h"
#include "editor/editor_messages.h"
#include "platform/qt/codepage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace scrib {

namespace {

using namespace find_flag;

// Converts a message from the ANSI code page into a QString.
QString text(MessageId id) {
    return platform::fromAnsi(MessageText(id));
}

} // namespace

SearchDialog::SearchDialog(Kind kind, const SearchState& state, const std::string& initialPattern,
                           QWidget* parent)
    : QDialog(parent), kind_(kind), keptFlags_(state.flags) {
    setObjectName(kind == Kind::Find ? QStringLiteral("Search")
                                     : QStringLiteral("SearchAndReplace"));
    setWindowTitle(text(kind == Kind::Find ? Msg::SearchTitle : Msg::ReplaceTitle));
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    pattern_ = new QComboBox(this);
    pattern_->setObjectName(QStringLiteral("Pattern"));
    pattern_->setEditable(true);
    // Typed text is not added to the list; the entries come only from the state's history.
    pattern_->setInsertPolicy(QComboBox::NoInsert);
    pattern_->setMinimumWidth(320);
    for (const std::string& entry : state.history)
        pattern_->addItem(platform::fromAnsi(entry));
    pattern_->setEditText(platform::fromAnsi(initialPattern));
    pattern_->lineEdit()->setMaxLength(static_cast<int>(SearchState::kTextLimit));
    // Selecting the initial text lets the first keystroke replace it.
    pattern_->lineEdit()->selectAll();
    fields->addRow(text(Msg::SearchPatternLabel), pattern_);
    if (kind == Kind::Replace) {
        replacement_ = new QLineEdit(platform::fromAnsi(state.replacement), this);
        replacement_->setObjectName(QStringLiteral("Replacement"));
        replacement_->setMaxLength(static_cast<int>(SearchState::kTextLimit));
        fields->addRow(text(Msg::ReplacementLabel), replacement_);
    }
    layout->addLayout(fields);

    auto* options = new QHBoxLayout;
    auto* direction = new QGroupBox(text(Msg::DirectionLabel), this);
    auto* directionLayout = new QVBoxLayout(direction);
    forwards_ = new QRadioButton(text(Msg::ForwardsOption), direction);
    backwards_ = new QRadioButton(text(Msg::BackwardsOption), direction);
    wrap_ = new QRadioButton(text(Msg::WrapOption), direction);
    for (QRadioButton* button : {forwards_, backwards_, wrap_})
        directionLayout->addWidget(button);
    // If a Find state has none of the three direction bits, no button is checked, and accept will
    // then ask for a direction.
    const std::uint16_t flags = state.flags;
    // A replace starts around the whole text unless asked otherwise.
    if (kind == Kind::Replace)
        wrap_->setChecked(true);
    else if (flags & Forwards)
        forwards_->setChecked(true);
    else if (flags & Backwards)
        backwards_->setChecked(true);
    else if (flags & Wrap)
        wrap_->setChecked(true);
    options->addWidget(direction);

    auto* choices = new QVBoxLayout;
    wholeWords_ = new QCheckBox(
        text(kind == Kind::Find ? Msg::WholeWordsOption : Msg::WholeWordsShort), this);
    regex_ = new QCheckBox(text(Msg::RegexOption), this);
    matchCase_ = new QCheckBox(text(Msg::MatchCaseOption), this);
    wholeWords_->setChecked(flags & WholeWords);
    // The box shows the inverse of IgnoreCase.
    matchCase_->setChecked(!(flags & IgnoreCase));
    for (QCheckBox* box : {wholeWords_, regex_, matchCase_})
        choices->addWidget(box);
    if (kind == Kind::Replace) {
        confirm_ = new QCheckBox(text(Msg::ConfirmOption), this);
        // Confirm starts checked each time, whatever the stored flag, and flags() writes the box's
        // value back into Confirm.
        confirm_->setChecked(true);
        choices->addWidget(confirm_);
    }
    options->addLayout(choices);

    auto* scope = new QGroupBox(text(Msg::ScopeLabel), this);
    auto* scopeLayout = new QVBoxLayout(scope);
    currentWindow_ = new QRadioButton(text(Msg::CurrentWindowOption), scope);
    allWindows_ = new QRadioButton(text(Msg::AllWindowsOption), scope);
    scopeLayout->addWidget(currentWindow_);
    scopeLayout->addWidget(allWindows_);
    (flags & AllWindows ? allWindows_ : currentWindow_)->setChecked(true);
    if (kind == Kind::Find) {
        iconized_ = new QCheckBox(text(Msg::IconizedOption), scope);
        // Checked means minimised windows are searched, so the box is the inverse of SkipIconized.
        iconized_->setChecked(!(flags & SkipIconized));
        scopeLayout->addWidget(iconized_);
    }
    options->addWidget(scope);
    layout->addLayout(options);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &SearchDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(regex_, &QCheckBox::toggled, this, &SearchDialog::regexToggled);
    connect(allWindows_, &QRadioButton::toggled, this, &SearchDialog::scopeChanged);
    // Checking the box after connecting fires regexToggled only when the state changes, so the
    // explicit calls below also apply the rules when the box stays off.
    regex_->setChecked(flags & Regex);
    regexToggled(regex_->isChecked());
    scopeChanged();
}

void SearchDialog::regexToggled(bool on) {
    // Regular expressions search forwards (a replace may go around the end) and match case.
    if (on) {
        // In Find, a regular expression always searches forwards. In Replace, only a Backwards
        // choice is moved to Forwards, so Wrap can stay.
        if (kind_ == Kind::Find || backwards_->isChecked())
            forwards_->setChecked(true);
        matchCase_->setChecked(true);
    }
    // Turning the option off re-enables the buttons but does not bring back earlier choices.
    backwards_->setEnabled(!on);
    wrap_->setEnabled(!on || kind_ == Kind::Replace);
    matchCase_->setEnabled(!on);
}

void SearchDialog::scopeChanged() {
    // The iconized box exists only in Find and matters only when all windows are searched.
    if (iconized_)
        iconized_->setEnabled(allWindows_->isChecked());
}

std::string SearchDialog::pattern() const {
    return platform::toAnsi(pattern_->currentText());
}

std::string SearchDialog::replacement() const {
    return replacement_ ? platform::toAnsi(replacement_->text()) : std::string();
}

std::uint16_t SearchDialog::flags() const {
    // Confirm and FunctionScope come from the state; every other bit is rebuilt from the widgets.
    std::uint16_t flags = keptFlags_ & (Confirm | FunctionScope);
    flags |= regex_->isChecked() ? Regex : Plain;
    if (!matchCase_->isChecked())
        flags |= IgnoreCase;
    if (wholeWords_->isChecked())
        flags |= WholeWords;
    if (forwards_->isChecked())
        flags |= Forwards;
    else if (backwards_->isChecked())
        flags |= Backwards;
    else if (wrap_->isChecked())
        flags |= Wrap;
    // Wrap always limits the search to the current window. Example: Wrap with All windows chosen
    // yields CurrentWindow.
    flags |= allWindows_->isChecked() && !wrap_->isChecked() ? AllWindows : CurrentWindow;
    // Only Find has this box; Replace never sets SkipIconized.
    if (iconized_ && !iconized_->isChecked())
        flags |= SkipIconized;
    if (confirm_) {
        // In Replace, the box replaces the carried Confirm bit, both when it is set and when it is
        // cleared.
        flags = static_cast<std::uint16_t>(flags & ~Confirm);
        if (confirm_->isChecked())
            flags |= Confirm;
    }
    return flags;
}

void SearchDialog::accept() {
    // Returning without QDialog::accept keeps the dialog open after the message.
    if (pattern().empty()) {
        ReportMessage(Msg::EmptySearchString);
        return;
    }
    if (!forwards_->isChecked() && !backwards_->isChecked() && !wrap_->isChecked()) {
        ReportMessage(Msg::DirectionQuestion);
        return;
    }
    QDialog::accept();
}

} // namespace scrib
