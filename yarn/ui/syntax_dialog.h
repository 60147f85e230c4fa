// The "Syntax Hilighting" dialog (136): file-type groups, their keyword
// categories and keywords with colours, and the window colours. It edits a
// copy that the caller takes when the dialog is accepted. A category added here
// stays in the list until it gets keywords, with the colour chosen for it
// (the file keeps categories only through their keywords).
#pragma once

#include "yarn/settings/syntax_coloring.h"

#include <QDialog>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QFrame;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace yarn {

class SyntaxDialog : public QDialog {
    Q_OBJECT
public:
    SyntaxDialog(const CSyntaxColoring& coloring, QWidget* parent);

    const CSyntaxColoring& coloring() const { return coloring_; }

private:
    // A category without keywords yet, and the colour its first keyword will get.
    using PendingCategory = std::pair<std::string, ColorRef>;

    CSyntaxSet* selectedSet();
    std::optional<std::string> selectedCategory() const;
    std::vector<std::string> selectedTexts(const QListWidget* list) const;
    std::vector<std::string> categoriesOfSelectedSet();
    std::optional<ColorRef> categoryColour(const std::string& category);
    ColorRef& windowColour(int row);

    void fillFileTypes(int select);
    void fillCategories(const std::string& select);
    void fillKeywords();
    void showColours();
    void updateButtons();
    // Adds "New Entry" to the list and starts editing it.
    void addEntry(QListWidget* list);
    void editFinished(QListWidget* list);

    void fileTypeEdited(int row, const std::string& text);
    void categoryEdited(int row, const std::string& text);
    void keywordEdited(int row, const std::string& text);
    void deleteFileTypes();
    void deleteCategories();
    void deleteKeywords();
    void setCategoryColour();
    void setWindowColour();

    CSyntaxColoring coloring_;
    std::vector<std::vector<PendingCategory>> pending_; // one list per set
    // What the lists show, to know what an edited label was before.
    std::vector<std::string> shownCategories_;
    std::vector<std::string> shownKeywords_;
    QListWidgetItem* added_ = nullptr; // the "New Entry" being edited

    QListWidget* fileTypes_;
    QListWidget* categories_;
    QListWidget* keywords_;
    QListWidget* windowColours_;
    QPushButton* addFileType_;
    QPushButton* delFileType_;
    QPushButton* addCategory_;
    QPushButton* delCategory_;
    QPushButton* categoryColourButton_;
    QPushButton* addKeyword_;
    QPushButton* delKeyword_;
    QPushButton* windowColourButton_;
    QFrame* categoryPreview_;
    QFrame* windowPreview_;
};

} // namespace yarn
