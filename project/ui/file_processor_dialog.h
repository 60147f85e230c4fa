// "File processor": how the makefile handles a file of an unknown type.
#pragma once

#include "project/project.h"

#include <QDialog>

class QLineEdit;

namespace scrib {

class FileProcessorDialog : public QDialog {
    Q_OBJECT
public:
    explicit FileProcessorDialog(const FileProcessor& processor, QWidget* parent = nullptr);

    FileProcessor processor() const;
    QLineEdit* commandField() const { return command_; }
    QLineEdit* outputField() const { return output_; }

    void accept() override;

private:
    FileProcessor processor_;
    QLineEdit* command_ = nullptr;
    QLineEdit* output_ = nullptr;
};

} // namespace scrib
