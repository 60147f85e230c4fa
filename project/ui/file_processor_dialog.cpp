/*
 * Shows one file processor for editing, with the input file as a fixed label and the command line
 * and output file as editable fields. processor() builds a new FileProcessor from the stored input
 * file and the current text of both fields. accept() closes the dialog only when
 * IsCompleteFileProcessor approves that result, so pressing Ok with an incomplete entry does
 * nothing.
 */
#include "project/ui/file_processor_dialog.h"

#include "project/makefile/file_processors.h"
#include "project/project_messages.h"
#include "project/ui/qt_text.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace scrib {

FileProcessorDialog::FileProcessorDialog(const FileProcessor& processor, QWidget* parent)
    : QDialog(parent), processor_(processor) {
    setWindowTitle(qtText(Msg::FileProcessorTitle));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(tr("Input file"), new QLabel(qtPath(processor.inputFile)));
    command_ = new QLineEdit(qtText(processor.commandLine));
    output_ = new QLineEdit(qtPath(processor.outputFile));
    form->addRow(tr("Command line for this file"), command_);
    form->addRow(tr("Output file produced"), output_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &FileProcessorDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

FileProcessor FileProcessorDialog::processor() const {
    // The input file has no field, so it comes from the copy taken at construction; the other two
    // values are converted back from the edited text.
    return {processor_.inputFile, ansiText(command_->text()), localPath(output_->text())};
}

void FileProcessorDialog::accept() {
    if (IsCompleteFileProcessor(processor()))
        QDialog::accept();
}

} // namespace scrib
