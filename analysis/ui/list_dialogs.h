// The small dialogs of the scanner's commands: the "Parser parameters" (which
// includes are followed) and a list to choose one entry from (the globals, the
// structures).
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QListWidget;

namespace scrib {

class ParserParametersDialog : public QDialog {
    Q_OBJECT
public:
    // Shows the flags of the setting "IncludeFlags"; OK stores them there.
    explicit ParserParametersDialog(QWidget* parent = nullptr);
    void accept() override;

    QCheckBox* quoted() const { return quoted_; }
    QCheckBox* angled() const { return angled_; }

private:
    QCheckBox* quoted_ = nullptr;
    QCheckBox* angled_ = nullptr;
};

class ChoiceDialog : public QDialog {
    Q_OBJECT
public:
    ChoiceDialog(const std::string& title, const std::vector<std::string>& entries,
                 QWidget* parent = nullptr);
    QListWidget* list() const { return list_; }
    // The chosen row after OK or a double click; -1 when none.
    int chosen() const;

private:
    QListWidget* list_ = nullptr;
};

} // namespace scrib
