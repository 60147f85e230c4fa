// The colour a source view answers for each token the LEdit control draws.
#pragma once

#include "ledit/ledit_messages.h"
#include "yarn/settings/syntax_coloring.h"

#include <optional>

namespace yarn {

// None when the view has no set: the token keeps the control's own colour.
// Words take their keyword's colour, else Default; quoted text takes Quoted
// Text; any other token Number when its kind has bit 4, else Default.
std::optional<ColorRef> TokenColour(const CSyntaxColoring& coloring, const CSyntaxSet* set,
                                    const ledit::WordRecord& token);

} // namespace yarn
