// The ids of the editor's messages: loading, saving and editing texts, the
// editor window, its context menu, search and replace.
#pragma once

#include "base/messages.h"

SCRIB_MESSAGE_AREA(Editor, 1000, 1499){
#include "editor/editor_messages.def"
};
