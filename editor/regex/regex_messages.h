// The ids of the regular-expression engine's messages: its syntax errors.
#pragma once

#include "base/messages.h"

SCRIB_MESSAGE_AREA(Regex, 1500, 1999){
#include "editor/regex/regex_messages.def"
};
