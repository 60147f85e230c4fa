/*
 * Builds the print options dialog and the window shown while a print runs. PrintDialog sets the
 * header, footer and line-number boxes from the bits of the flags word it is given. "Current file"
 * always starts selected and the PDF box always starts off. printFlags() and pdfFile() read the
 * answer back from the widgets only. PrintProgressWindow shows itself when it is constructed. A
 * print loop then calls showProgress() for each step, and the loop stops once that call returns
 * false.
 */
#include "frame/ui/print_dialog.h"

#include "base/messages.h"
#include "frame/frame_messages.h"
#include "platform/qt/codepage.h"
#include "project/settings/ide_settings.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace scrib {

namespace {

// Converts a message from the ANSI code page into a QString for display.
QString text(MessageId id) {
    return platform::fromAnsi(MessageText(id));
}

// Makes a radio button or check box of type Box, named, labelled from the message table and set to
// `on`.
template <typename Box> Box* box(QWidget* parent, const char* name, MessageId label, bool on) {
    auto* widget = new Box(text(label), parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setChecked(on);
    return widget;
}

} // namespace

// Both radio buttons have this dialog as their parent, so Qt makes them exclusive: selecting one
// clears the other.
PrintDialog::PrintDialog(std::int32_t flags, QWidget* parent)
    : QDialog(parent),
      currentFile_(box<QRadioButton>(this, "CurrentFile", Msg::PrintCurrentFile, true)),
      allFiles_(box<QRadioButton>(this, "AllFiles", Msg::PrintAllFiles, false)),
      header_(
          box<QCheckBox>(this, "PageHeader", Msg::PrintPageHeader, flags & PrintFlags::PageHeader)),
      footer_(
          box<QCheckBox>(this, "PageFooter", Msg::PrintPageFooter, flags & PrintFlags::PageFooter)),
      lineNumbers_(box<QCheckBox>(this, "LineNumbers", Msg::PrintLineNumbers,
                                  flags & PrintFlags::LineNumbers)),
      toPdf_(box<QCheckBox>(this, "ToPdf", Msg::PrintToPdf, false)), pdfFile_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("PrintFile"));
    setWindowTitle(text(Msg::PrintDialogTitle));
    pdfFile_->setObjectName(QStringLiteral("PdfFile"));
    // The file box starts disabled because the PDF box starts unchecked. After that, the toggled
    // connection keeps the two in step.
    pdfFile_->setEnabled(false);
    connect(toPdf_, &QCheckBox::toggled, pdfFile_, &QLineEdit::setEnabled);
    auto* layout = new QVBoxLayout(this);
    for (QWidget* widget : {static_cast<QWidget*>(currentFile_), static_cast<QWidget*>(allFiles_),
                            static_cast<QWidget*>(header_), static_cast<QWidget*>(footer_),
                            static_cast<QWidget*>(lineNumbers_)})
        layout->addWidget(widget);
    auto* pdfRow = new QHBoxLayout;
    pdfRow->addWidget(toPdf_);
    pdfRow->addWidget(pdfFile_);
    layout->addLayout(pdfRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    // The Print button has AcceptRole, so it emits accepted, which the next connection turns into
    // accept().
    QPushButton* print = buttons->addButton(text(Msg::PrintButton), QDialogButtonBox::AcceptRole);
    print->setObjectName(QStringLiteral("Print"));
    print->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Only the bits of the five boxes are produced, and any other bits given to the constructor are
// dropped. Example: with the current file selected and header and line numbers on, the result is
// CurrentFile|PageHeader|LineNumbers.
std::int32_t PrintDialog::printFlags() const {
    std::int32_t flags = 0;
    if (currentFile_->isChecked())
        flags |= PrintFlags::CurrentFile;
    if (allFiles_->isChecked())
        flags |= PrintFlags::AllFiles;
    if (header_->isChecked())
        flags |= PrintFlags::PageHeader;
    if (footer_->isChecked())
        flags |= PrintFlags::PageFooter;
    if (lineNumbers_->isChecked())
        flags |= PrintFlags::LineNumbers;
    return flags;
}

std::string PrintDialog::pdfFile() const {
    // The name is trimmed, so a box holding only blanks gives an empty name, which means the
    // default printer.
    return toPdf_->isChecked() ? platform::toAnsi(pdfFile_->text().trimmed()) : std::string();
}

PrintProgressWindow::PrintProgressWindow(QWidget* parent)
    : QDialog(parent), text_(new QLabel(this)) {
    setObjectName(QStringLiteral("PrintProgress"));
    setWindowTitle(text(Msg::PrintProgressTitle));
    text_->setAlignment(Qt::AlignCenter);
    auto* stop = new QPushButton(text(Msg::PrintStop), this);
    stop->setObjectName(QStringLiteral("Stop"));
    stop->setDefault(true);
    connect(stop, &QPushButton::clicked, this, [this] { stopRequested_ = true; });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(stop);
    // The window is shown here and not through exec(), so it is modeless and the caller's print
    // loop keeps running.
    QDialog::show();
    stop->setFocus();
}

bool PrintProgressWindow::showProgress(const std::string& line) {
    text_->setText(platform::fromAnsi(line));
    // Handles pending events so that a click on Stop can set stopRequested_ during the caller's
    // loop. Once the flag is set it stays set, so every later call returns false.
    QCoreApplication::processEvents();
    return !stopRequested_;
}

} // namespace scrib
