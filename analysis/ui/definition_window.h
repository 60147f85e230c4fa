// The definition windows: a tool window per word with the definition's text in
// the editor's font, titled "name - file", with the menu Options: "&Goto" opens
// the file at the definition's line and closes the window, "&Print" prints the
// text.
#pragma once

#include "analysis/definition/definition_hit.h"

#include <QFont>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <string>

class QPlainTextEdit;

namespace scrib {

class DefinitionWindow : public QWidget {
    Q_OBJECT
public:
    // `openAt` opens a file at a line (for "&Goto").
    DefinitionWindow(const DefinitionHit& hit, const QFont& font,
                     std::function<void(const std::string&, int)> openAt, QWidget* parent);

    QPlainTextEdit* textView() const { return text_; }
    // "&Goto": the file at the line, then the window closes; nothing without a file.
    void gotoDefinition();
    void print();

private:
    QPlainTextEdit* text_ = nullptr;
    std::string file_;
    int line_ = 0;
    std::function<void(const std::string&, int)> openAt_;
};

// The text a hit shows: its document's lines first..last, each with CR LF,
// then its own text.
std::string DefinitionText(const DefinitionHit& hit);
// "name - file": the document's name for a hit with lines, its own file for one
// with text, nothing after the dash otherwise.
std::string DefinitionTitle(const DefinitionHit& hit);

// One window per word: registered when it is asked for, forgotten when closed.
class DefinitionWindows {
public:
    DefinitionWindows(QWidget* parent, std::function<QFont()> font,
                      std::function<void(const std::string&, int)> openAt)
        : parent_(parent), font_(std::move(font)), openAt_(std::move(openAt)) {}

    void show(const std::string& word, const DefinitionHit& hit);
    // Gives the word's window the focus; false when it has none.
    bool focus(const std::string& word);
    void close(const std::string& word);
    DefinitionWindow* find(const std::string& word) const;

private:
    QWidget* parent_;
    std::function<QFont()> font_;
    std::function<void(const std::string&, int)> openAt_;
    std::map<std::string, QPointer<DefinitionWindow>> windows_;
};

} // namespace scrib
