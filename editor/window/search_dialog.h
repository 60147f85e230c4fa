// The "Search" dialog (Find...) and the "Search and replace" dialog: the
// pattern with its history, the replacement, and the options of FindFlags.
#pragma once

#include "editor/search/search_state.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace scrib {

class SearchDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Find, Replace };

    // Shows `state` with `initialPattern` in the pattern box.
    SearchDialog(Kind kind, const SearchState& state, const std::string& initialPattern,
                 QWidget* parent = nullptr);

    // What OK leaves: the pattern, the replacement and the flags.
    std::string pattern() const;
    std::string replacement() const;
    std::uint16_t flags() const;

    QComboBox* patternBox() const { return pattern_; }
    QLineEdit* replacementBox() const { return replacement_; }

    void accept() override;

private:
    void regexToggled(bool on);
    void scopeChanged();

    Kind kind_;
    std::uint16_t keptFlags_;
    QComboBox* pattern_ = nullptr;
    QLineEdit* replacement_ = nullptr;
    QRadioButton* forwards_ = nullptr;
    QRadioButton* backwards_ = nullptr;
    QRadioButton* wrap_ = nullptr;
    QCheckBox* wholeWords_ = nullptr;
    QCheckBox* regex_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QRadioButton* currentWindow_ = nullptr;
    QRadioButton* allWindows_ = nullptr;
    QCheckBox* iconized_ = nullptr;
    QCheckBox* confirm_ = nullptr;
};

} // namespace scrib
