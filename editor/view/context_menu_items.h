// The items of the editor window's context menu, chosen from what lies under
// the click. Each posts its command with the context-menu mark (or the "show"
// mark for the two items that show a definition).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace scrib {

struct ContextMenuItem {
    std::string text; // empty: a separator
    int command = 0;
    long param = 0;
};

struct ContextMenuSituation {
    bool hasLanguage = false;
    bool clickBeyondText = false;
    char charAtCaret = '\0';
    std::string word; // the identifier at the caret, if any
    bool wordIsKeyword = false;
    bool lineStartsWithIf = false;       // "#if" after blanks
    std::optional<std::string> function; // the function holding the caret
    std::string fileName;                // without its directory
    bool helpDatabaseConfigured = false;
    bool debugging = false;
    bool eiffelDebugging = false;
};

std::vector<ContextMenuItem> ContextMenuItems(const ContextMenuSituation& situation);

} // namespace scrib
