// "Keyboard templates": the defined letters, a one-letter box, the contents, and
// "Add" / "Erase" on a working copy that the caller takes when the dialog is
// accepted. The caret's place in the contents is the template's caret position.
#pragma once

#include "editor/text/keyboard_templates.h"

#include <QDialog>
#include <vector>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace scrib {

class TemplatesDialog : public QDialog {
    Q_OBJECT
public:
    TemplatesDialog(std::vector<KeyboardTemplate> templates, QWidget* parent);

    const std::vector<KeyboardTemplate>& templates() const { return templates_; }

private:
    void letterEdited(const QString& text);
    void add();
    void erase();
    void refreshList();

    std::vector<KeyboardTemplate> templates_;
    QListWidget* letters_;
    QLineEdit* letter_;
    QPlainTextEdit* contents_;
};

} // namespace scrib
