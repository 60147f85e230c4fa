// The input box "Project name?": one word, OK only while it is not empty.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace scrib {

class ProjectNameDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProjectNameDialog(QWidget* parent = nullptr);

    QString name() const;
    QLineEdit* nameField() const { return name_; }
    QPushButton* okButton() const { return ok_; }

private:
    void cutAtBlank(const QString& text);

    QLineEdit* name_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace scrib
