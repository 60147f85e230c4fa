// The wizard's dialog: the project's name and the kind of program to make.
#pragma once

#include "toolchain/wizard/skeleton.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;
class QLabel;

namespace wizard {

class WizardDialog : public QDialog {
    Q_OBJECT
public:
    explicit WizardDialog(const WizardRequest& request, QWidget* parent = nullptr);

    // The request with the user's choices.
    WizardRequest request() const;

private:
    void refreshFileList();

    WizardRequest request_;
    QLineEdit* name_ = nullptr;
    QRadioButton* console_ = nullptr;
    QRadioButton* windows_ = nullptr;
    QRadioButton* dll_ = nullptr;
    QLabel* files_ = nullptr;
};

} // namespace wizard
