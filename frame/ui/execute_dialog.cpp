/*
 * Builds a three-field form pre-filled from the caller's previous ProgramRequest, and reads the
 * fields back into a new request once the dialog closes.
 */
#include "frame/ui/execute_dialog.h"

#include "base/messages.h"
#include "frame/frame_messages.h"
#include "platform/qt/codepage.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace scrib {

namespace {

constexpr int kTextLimit = 511;

// Each field starts with the caller's last text, gets a fixed object name, and accepts at most
// kTextLimit characters.
QLineEdit* field(QWidget* parent, const char* name, const std::string& text) {
    auto* edit = new QLineEdit(platform::fromAnsi(text), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(kTextLimit);
    return edit;
}

} // namespace

ExecuteDialog::ExecuteDialog(const ProgramRequest& last, QWidget* parent)
    : QDialog(parent), program_(field(this, "Program", last.program)),
      arguments_(field(this, "Arguments", last.arguments)),
      directory_(field(this, "Directory", last.directory)) {
    setObjectName(QStringLiteral("ExecuteProgram"));
    setWindowTitle(platform::fromAnsi(MessageText(Msg::ExecuteProgramTitle)));
    auto* layout = new QFormLayout(this);
    layout->addRow(platform::fromAnsi(MessageText(Msg::ExecuteProgramLabel)), program_);
    layout->addRow(platform::fromAnsi(MessageText(Msg::ExecuteArgumentsLabel)), arguments_);
    layout->addRow(platform::fromAnsi(MessageText(Msg::ExecuteDirectoryLabel)), directory_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK and Cancel only close the dialog; the caller decides whether to call request()
    // afterwards.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addRow(buttons);
}

ProgramRequest ExecuteDialog::request() const {
    // Only the program name is trimmed. The arguments and directory keep their spaces as typed,
    // and an empty directory stands for the current one.
    return {platform::toAnsi(program_->text().trimmed()), platform::toAnsi(arguments_->text()),
            platform::toAnsi(directory_->text())};
}

} // namespace scrib
