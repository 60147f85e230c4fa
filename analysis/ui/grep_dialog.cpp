/*
 * Builds the find-in-files dialog from a GrepState, whose options and histories fill its fields.
 * On Search, accept() turns the fields back into a GrepOptions request and offers it to the state.
 * A refused request is reported and leaves the dialog open. Only an accepted request closes it
 * with QDialog::accept.
 */
#include "analysis/ui/grep_dialog.h"

#include "analysis/analysis_messages.h"
#include "base/report.h"
#include "platform/qt/codepage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace scrib {

namespace {

constexpr int kPatternLimit = 128;
constexpr int kMaskLimit = 31;
constexpr int kDirectoryLimit = 512;

QString text(MessageId id) {
    return platform::fromAnsi(MessageText(id));
}

// The combo box is editable but NoInsert, so typing never adds entries to the history list. The
// shown text is set after the items so that it is not replaced by the first entry, and the edit
// length is capped at `limit`.
QComboBox* historyBox(QWidget* parent, const std::vector<std::string>& history,
                      const std::string& shown, int limit) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(360);
    for (const std::string& entry : history)
        box->addItem(platform::fromAnsi(entry));
    box->setEditText(platform::fromAnsi(shown));
    box->lineEdit()->setMaxLength(limit);
    return box;
}

} // namespace

GrepDialog::GrepDialog(GrepState& state, const std::string& initialPattern, QWidget* parent)
    : QDialog(parent), state_(state) {
    setObjectName(QStringLiteral("Grep"));
    setWindowTitle(text(Msg::GrepTitle));
    const GrepOptions& options = state.options;
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    pattern_ = historyBox(this, state.patterns,
                          initialPattern.empty() ? options.pattern : initialPattern, kPatternLimit);
    pattern_->setObjectName(QStringLiteral("Pattern"));
    pattern_->lineEdit()->selectAll();
    fields->addRow(text(Msg::GrepExpression), pattern_);
    // An empty stored mask falls back to C sources and headers.
    mask_ = new QLineEdit(platform::fromAnsi(options.mask.empty() ? "*.c *.h" : options.mask), this);
    mask_->setObjectName(QStringLiteral("Mask"));
    mask_->setMaxLength(kMaskLimit);
    fields->addRow(text(Msg::GrepMask), mask_);
    directory_ = historyBox(this, state.directories, options.directory, kDirectoryLimit);
    directory_->setObjectName(QStringLiteral("Directory"));
    fields->addRow(text(Msg::GrepDirectory), directory_);
    layout->addLayout(fields);

    auto* checks = new QGridLayout;
    regex_ = new QCheckBox(text(Msg::GrepRegularExpression), this);
    ignoreCase_ = new QCheckBox(text(Msg::GrepIgnoreCase), this);
    wholeWords_ = new QCheckBox(text(Msg::GrepWholeWords), this);
    multiple_ = new QCheckBox(text(Msg::GrepMultiple), this);
    subdirectories_ = new QCheckBox(text(Msg::GrepSubdirectories), this);
    regex_->setChecked(options.flags & grep_flags::RegularExpression);
    // The box is the inverse of the flag: it is checked when CaseSensitive is clear.
    ignoreCase_->setChecked(!(options.flags & grep_flags::CaseSensitive));
    wholeWords_->setChecked(options.flags & grep_flags::WholeWords);
    multiple_->setChecked(options.flags & grep_flags::Multiple);
    subdirectories_->setChecked(options.flags & grep_flags::Subdirectories);
    checks->addWidget(regex_, 0, 0);
    checks->addWidget(ignoreCase_, 0, 1);
    checks->addWidget(wholeWords_, 1, 0);
    checks->addWidget(multiple_, 1, 1);
    checks->addWidget(subdirectories_, 2, 0);
    layout->addLayout(checks);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    search_ = buttons->addButton(text(Msg::GrepSearch), QDialogButtonBox::AcceptRole);
    search_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &GrepDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &GrepDialog::reject);
    layout->addWidget(buttons);
    // Search is enabled only while the pattern text is non-empty. Calling enableSearch once sets
    // the state for the starting text before any edit.
    auto enableSearch = [this] { search_->setEnabled(!pattern_->currentText().isEmpty()); };
    connect(pattern_, &QComboBox::editTextChanged, this, enableSearch);
    enableSearch();
}

void GrepDialog::accept() {
    GrepOptions request;
    request.pattern = platform::toAnsi(pattern_->currentText());
    request.mask = platform::toAnsi(mask_->text());
    request.directory = platform::toAnsi(directory_->currentText());
    // GrepFlags takes the boxes in this order and receives ignore-case as the box shows it, not as
    // CaseSensitive.
    request.flags = GrepFlags(regex_->isChecked(), ignoreCase_->isChecked(),
                              wholeWords_->isChecked(), multiple_->isChecked(),
                              subdirectories_->isChecked());
    // When the state returns a refusal, the dialog reports it and returns without QDialog::accept,
    // so the user can correct the fields.
    if (const auto refusal = state_.accept(std::move(request))) {
        ReportError(*refusal);
        return;
    }
    QDialog::accept();
}

} // namespace scrib
