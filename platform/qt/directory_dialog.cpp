/*
 * Builds the directory chooser. It has a path field, a label showing the current directory, and a
 * list of that directory's subdirectories headed by "..". Activating a list entry moves the view
 * into that entry. show() rebuilds the label and the list from a cleaned path. After acceptance
 * the caller reads the typed text and the shown directory separately and decides which of the two
 * to use.
 */
#include "platform/qt/directory_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

DirectoryDialog::DirectoryDialog(const QString& title, const QString& startDirectory,
                                 QWidget* parent)
    : QDialog(parent), current_(new QLabel), directories_(new QListWidget), edit_(new QLineEdit) {
    setWindowTitle(title);
    auto* listLabel = new QLabel(tr("&Directories:"));
    listLabel->setBuddy(directories_);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(tr("&Ok"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_);
    layout->addWidget(current_);
    layout->addWidget(listLabel);
    layout->addWidget(directories_);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(directories_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { show(QDir(shown_).absoluteFilePath(item->text())); });
    // An empty start directory falls back to the process's current directory.
    show(startDirectory.isEmpty() ? QDir::currentPath() : startDirectory);
    edit_->clear();
}

QString DirectoryDialog::typedText() const {
    // Returns at most the first 256 characters of the field.
    return edit_->text().left(256);
}

void DirectoryDialog::show(const QString& directory) {
    shown_ = QDir::cleanPath(directory);
    current_->setText(shown_);
    directories_->clear();
    directories_->addItem(QStringLiteral(".."));
    const QStringList names =
        QDir(shown_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    directories_->addItems(names);
}

} // namespace platform
