// What the search commands ask of the frame that holds the editor windows.
#pragma once

#include <string_view>
#include <vector>

class QWidget;

namespace scrib {

class EditorWindow;

class SearchHost {
public:
    virtual ~SearchHost() = default;
    // The editor windows in the MDI client's order.
    virtual std::vector<EditorWindow*> searchWindows() = 0;
    virtual EditorWindow* activeSearchWindow() = 0;
    virtual void activateSearchWindow(EditorWindow& window) = 0;
    virtual bool isMinimised(EditorWindow& window) = 0;
    // "String not found" after a search: a red message in the output window's strip.
    virtual void showNotFound(std::string_view text) = 0;
    // What a replace did ("%d substitutions", "String not found"): a line of the
    // output window's list, which stays readable after the next caret move.
    virtual void printResult(std::string_view text) = 0;
    virtual QWidget* dialogParent() = 0;
};

} // namespace scrib
