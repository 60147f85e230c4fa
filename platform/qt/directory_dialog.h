// The directory chooser's window: the directories of the shown directory, the
// shown directory above them, and a field for a typed path.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;

namespace platform {

class DirectoryDialog : public QDialog {
    Q_OBJECT
public:
    DirectoryDialog(const QString& title, const QString& startDirectory, QWidget* parent = nullptr);

    QString typedText() const;
    QString shownDirectory() const { return shown_; }

private:
    void show(const QString& directory);

    QString shown_;
    QLabel* current_;
    QListWidget* directories_;
    QLineEdit* edit_;
};

} // namespace platform
