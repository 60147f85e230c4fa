// The ids of the analysis area's messages: the C scanner's commands, the
// definition search, find in files, scribscan.
#pragma once

#include "base/messages.h"

SCRIB_MESSAGE_AREA(Analysis, 5000, 5999){
#include "analysis/analysis_messages.def"
};
