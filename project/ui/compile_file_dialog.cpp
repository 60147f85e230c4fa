/*
 * Asks what to do with a file that is about to be compiled, showing its name above three buttons.
 * Add and New project record their choice and then accept. Cancel only rejects, so choice() stays
 * at its default Cancel. A caller therefore reads choice() once exec() has returned.
 */
#include "project/ui/compile_file_dialog.h"

#include "project/project_messages.h"
#include "project/ui/qt_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace scrib {

CompileFileDialog::CompileFileDialog(const QString& fileName, QWidget* parent) : QDialog(parent) {
    setWindowTitle(qtText(Msg::CompileFileTitle));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(fileName));
    auto* row = new QHBoxLayout;
    add_ = new QPushButton(tr("Add"));
    add_->setToolTip(tr("Add this file to the current project"));
    newProject_ = new QPushButton(tr("New project"));
    newProject_->setToolTip(tr("New project with this file"));
    auto* cancel = new QPushButton(tr("&Cancel"));
    for (QPushButton* button : {add_, newProject_, cancel})
        row->addWidget(button);
    layout->addLayout(row);
    // The choice is set before accept(), so it is already in place by the time exec() returns to
    // the caller.
    connect(add_, &QPushButton::clicked, this, [this] {
        choice_ = CompileFileChoice::Add;
        accept();
    });
    connect(newProject_, &QPushButton::clicked, this, [this] {
        choice_ = CompileFileChoice::NewProject;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace scrib
