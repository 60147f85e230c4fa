// The syntax settings Yarn ships beside the program for Eiffel: keywords,
// entities and the basic classes of the SmallEiffel library, each category in
// its colour, and window colours in which comments, strings and numbers stand out.
#pragma once

#include "yarn/settings/syntax_coloring.h"

namespace yarn {

CSyntaxColoring DefaultEiffelSyntax();

} // namespace yarn
