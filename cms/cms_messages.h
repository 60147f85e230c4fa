// The ids of the version-control messages: archives, edit scripts, the cms
// command line.
#pragma once

#include "base/messages.h"

SCRIB_MESSAGE_AREA(Cms, 4000, 4999){
#include "cms/cms_messages.def"
};
