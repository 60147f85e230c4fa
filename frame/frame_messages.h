// The ids of the frame's messages: start-up, the output window, statistics,
// the frame's commands and dialogs.
#pragma once

#include "base/messages.h"

SCRIB_MESSAGE_AREA(Frame, 100, 999){
#include "frame/frame_messages.def"
};
