// The ids of the debugger's messages: reading debug information, the engine,
// the debug log, exception names, the batch debugger.
#pragma once

#include "base/messages.h"

SCRIB_MESSAGE_AREA(Debugger, 3000, 3999){
#include "debugger/debugger_messages.def"
};
