// The ids of the messages of the base library: the boxes' titles, the allocator's
// complaints, the directory chooser.
#pragma once

#include "base/messages.h"

SCRIB_MESSAGE_AREA(Base, 1, 99){
#include "base/base_messages.def"
};
