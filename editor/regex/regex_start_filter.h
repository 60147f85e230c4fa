// The start filters of a compiled program: the characters, and the pairs of
// characters, that can begin a match.
#pragma once

#include "editor/regex/regex_program.h"

namespace scrib::regex_detail {

// Fills `useFirstBytes`, `firstBytes` and `pairs` from the program's code.
void computeStartFilters(Program& program);

} // namespace scrib::regex_detail
