// The "Find" (143) and "Replace" (144) dialogs: their fields and buttons only;
// find_commands.cpp gives the buttons their work.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace yarn {

class FindDialog : public QDialog {
    Q_OBJECT
public:
    // The direction always starts downward.
    FindDialog(const std::string& text, std::uint32_t flags, QWidget* parent);

    std::string text() const;
    std::uint32_t flags() const;
    QPushButton* findNextButton() const { return findNext_; }

private:
    QLineEdit* text_;
    QCheckBox* wholeWord_;
    QCheckBox* matchCase_;
    QRadioButton* up_;
    QPushButton* findNext_;
};

class ReplaceDialog : public QDialog {
    Q_OBJECT
public:
    ReplaceDialog(const std::string& text, const std::string& replacement, std::uint32_t flags,
                  QWidget* parent);

    std::string text() const;
    std::string replacement() const;
    // Whole word and match case only: this dialog searches downward.
    std::uint32_t flags() const;
    QPushButton* findNextButton() const { return findNext_; }
    QPushButton* replaceButton() const { return replace_; }
    QPushButton* replaceAllButton() const { return replaceAll_; }

private:
    QLineEdit* text_;
    QLineEdit* replacement_;
    QCheckBox* wholeWord_;
    QCheckBox* matchCase_;
    QPushButton* findNext_;
    QPushButton* replace_;
    QPushButton* replaceAll_;
};

} // namespace yarn
