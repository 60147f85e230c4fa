// The search commands: Find... (the "Search" dialog), Find Next, Find Previous
// and Replace ("Search and replace" with its "Replace" question), over the
// active window or all editor windows.
#pragma once

#include "editor/regex/regex.h"
#include "editor/search/search_state.h"
#include "editor/window/search_host.h"

#include <string>

namespace scrib {

class CommandRegistry;
class Editor;
class EditorWindow;

class SearchCommands {
public:
    SearchCommands(Editor& editor, SearchHost& host);

    void registerWith(CommandRegistry& registry);
    SearchState& state() { return state_; }

    void find();
    void findNext();
    void findPrevious();
    void replace();
    // The text the Search dialog starts with: a one-line block without blanks,
    // else the identifier at the caret, else the last pattern.
    std::string initialPattern();

private:
    bool searchActive();
    void searchAgain();
    bool searchOtherWindows(EditorWindow* start);
    bool compile();
    int replaceInActive(EditorWindow& window);
    void notFound();

    Editor& editor_;
    SearchHost& host_;
    SearchState state_;
    RegularExpression expression_;
    // Where the series of searches began (the start mark).
    EditorWindow* startWindow_ = nullptr;
    int startLine_ = 0;
    int startColumn_ = 0;
};

} // namespace scrib
