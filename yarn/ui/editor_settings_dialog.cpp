/*
 * Builds the editor settings dialog over a private copy of the settings. The checkboxes and
 * tab-size field are filled from the copy at construction, and the font buttons change the copy's
 * fonts directly. accept validates the tab size, copies the widgets back into the copy, marks it
 * changed and closes the dialog. The caller reads settings() after the dialog closes.
 */
#include "yarn/ui/editor_settings_dialog.h"

#include "platform/qt/codepage.h"
#include "yarn/framework/messages.h"
#include "yarn/ui/font_choice.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace yarn {

namespace {

// This is the upper bound for both the validator and the range message shown for a bad value.
constexpr int kMostTabColumns = 64;

// Message text comes back in the ANSI code page and is converted for Qt here.
QString label(Msg id) {
    return platform::fromAnsi(Text(id));
}

QCheckBox* option(Msg id, const char* name, std::int32_t value, QWidget* parent) {
    auto* box = new QCheckBox(label(id), parent);
    box->setObjectName(QLatin1String(name));
    // Any non-zero stored value shows as checked; accept writes back 1 or 0.
    box->setChecked(value != 0);
    return box;
}

} // namespace

EditorSettingsDialog::EditorSettingsDialog(const EditorSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("EditorSettings"));
    setWindowTitle(label(Msg::EditorSettingsTitle));
    openLastProject_ =
        option(Msg::OpenLastProjectOption, "OpenLastProject", settings.openLastProject, this);
    reloadFiles_ = option(Msg::ReloadFilesOption, "ReloadFiles", settings.reloadFiles, this);
    autoArrange_ = option(Msg::AutoArrangeOption, "AutoArrange", settings.autoArrange, this);
    saveBeforeTools_ = option(Msg::SaveBeforeToolsOption, "SaveBeforeTools",
                              settings.saveBeforeRunningTools, this);
    promptBeforeSaving_ = option(Msg::PromptBeforeSavingOption, "PromptBeforeSaving",
                                 settings.promptBeforeSaving, this);
    wordWrap_ = option(Msg::WordWrapOption, "WordWrap", settings.wordWrap, this);
    tabSize_ = new QLineEdit(QString::number(settings.tabSize), this);
    tabSize_->setObjectName(QStringLiteral("TabSize"));
    // The validator is parented to the field. Only 1 to 64 is acceptable, so empty or out-of-range
    // text leaves hasAcceptableInput false.
    tabSize_->setValidator(new QIntValidator(1, kMostTabColumns, tabSize_));

    auto* fonts = new QGroupBox(label(Msg::FontsLabel), this);
    auto* editorFont = new QPushButton(label(Msg::EditorFontButton), fonts);
    editorFont->setObjectName(QStringLiteral("EditorFont"));
    auto* outputFont = new QPushButton(label(Msg::OutputFontButton), fonts);
    outputFont->setObjectName(QStringLiteral("OutputFont"));
    auto* fontButtons = new QVBoxLayout(fonts);
    fontButtons->addWidget(editorFont);
    fontButtons->addWidget(outputFont);
    // The lambdas write settings_ rather than the caller's settings, so a cancelled dialog drops
    // font changes too.
    connect(editorFont, &QPushButton::clicked, this,
            [this] { chooseFont(settings_.editorFont, Msg::EditorFontTitle); });
    connect(outputFont, &QPushButton::clicked, this,
            [this] { chooseFont(settings_.outputFont, Msg::OutputFontTitle); });

    auto* options = new QVBoxLayout;
    for (QCheckBox* box : {openLastProject_, reloadFiles_, autoArrange_, saveBeforeTools_,
                           promptBeforeSaving_, wordWrap_})
        options->addWidget(box);
    auto* tabRow = new QFormLayout;
    tabRow->addRow(label(Msg::TabSizeLabel), tabSize_);
    options->addLayout(tabRow);
    auto* columns = new QHBoxLayout;
    columns->addLayout(options);
    // The fonts box is aligned to the top of its column instead of being centred beside the
    // options.
    columns->addWidget(fonts, 0, Qt::AlignTop);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);
}

void EditorSettingsDialog::chooseFont(ledit::LogFont& font, Msg title) {
    // A cancelled font dialog gives no choice and leaves the font as it was. FromFontChoice is
    // given the current font as well as the choice.
    if (const auto chosen = platform::ui().chooseFont(Text(title), ToFontChoice(font)))
        font = FromFontChoice(*chosen, font);
}

void EditorSettingsDialog::accept() {
    // For a bad tab size such as "0" or "65", the dialog stays open with the field focused and
    // nothing is copied back.
    if (!tabSize_->hasAcceptableInput()) {
        ShowMessage(Format(Msg::TabSizeRange, kMostTabColumns));
        tabSize_->setFocus();
        return;
    }
    settings_.openLastProject = openLastProject_->isChecked();
    settings_.reloadFiles = reloadFiles_->isChecked();
    settings_.autoArrange = autoArrange_->isChecked();
    settings_.saveBeforeRunningTools = saveBeforeTools_->isChecked();
    settings_.promptBeforeSaving = promptBeforeSaving_->isChecked();
    settings_.wordWrap = wordWrap_->isChecked();
    // toInt is reached only after the validator accepted the text.
    settings_.tabSize = tabSize_->text().toInt();
    // The flag is set on every accept, even when nothing was altered.
    settings_.changed = true;
    // The base accept runs only after the copy is filled, and it ends the dialog as accepted.
    QDialog::accept();
}

} // namespace yarn
