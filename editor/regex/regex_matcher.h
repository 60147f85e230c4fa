// Runs a node program over one line.
#pragma once

#include "editor/regex/regex_program.h"

#include <string_view>

namespace scrib::regex_detail {

enum class MatchOutcome { Matched, NoMatch, GaveUp };

// Capture slots: 2n is where group n starts, 2n + 1 where it ends; -1 when unset.
inline constexpr int kSlotCount = 20;

// Finds the leftmost match starting at or after `from`, filling `slots`.
// Work on one line is bounded: past the bound the outcome is GaveUp.
MatchOutcome findMatch(const Program& program, std::string_view line, std::size_t from, int* slots);

} // namespace scrib::regex_detail
