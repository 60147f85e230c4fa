// Yarn's command identifiers and the id of its edit controls.
#pragma once

namespace yarn {

enum YarnCommand : int {
    ID_BUILD_PROJECT = 32772,
    ID_PROJECT_CONFIGURE = 32780,
    ID_PROJECT_SAVE = 32781,
    ID_PROJECT_CLOSE = 32782,
    ID_PROJECT_OPEN = 32783,
    ID_PROJECT_NEW = 32784,
    ID_PROJECT_SAVE_AS = 32785,
    ID_BUILD_RELEASE = 32786,
    ID_BUILD_DEBUG = 32787,
    ID_EDITOR_SETTINGS = 32790,
    ID_RUN = 32791,
    ID_FIRST_ERROR = 32792,
    ID_NEXT_ERROR = 32793,
    ID_CLEAN_UP = 32795,
    ID_SYNTAX_SETTINGS = 32799,
    ID_OUTPUT_WINDOW = 32800,
    ID_FILE_LIST = 32802,
    ID_NEXT_SOURCE_WINDOW = 32804,
    ID_PREVIOUS_SOURCE_WINDOW = 32805,
    ID_TAG_MANAGEMENT = 32808,
    ID_CLASS_BROWSER = 32809,
    ID_FIND = 32812,
    ID_FIND_NEXT = 32813,
    ID_REPLACE = 32814,
    ID_SHORT = 32821,
    ID_TOOL_FIRST = 4000, // to 4009
    ID_TOOL_LAST = 4009,
    // The control's commands the menus carry unchanged.
    ID_GO_TO_LINE = 1025,
    ID_GO_TO_BOOKMARK = 1026,
    ID_SET_BOOKMARK = 1027,
};

// The control id of every LEdit view (LEM_SETNOTIFY).
inline constexpr int kEditControlId = 1000;

} // namespace yarn
