// The builders of the built-in languages' function lists. Each replaces the
// document's list, sets FunctionListValid, and returns true when it found a
// function.
#pragma once

#include "editor/language/language.h"

namespace scrib {

// Functions defined at brace depth 0: a name, its parenthesised parameters
// (optionally old-style declarations) and a body.
bool BuildCFunctionList(const Language&, Document&);
// Lines matching the language's start pattern begin a function; its end pattern,
// or the next start, ends it.
bool BuildPatternFunctionList(const Language&, Document&);
// PROGRAM and SUBROUTINE units up to their END line.
bool BuildFortranFunctionList(const Language&, Document&);
// Procedures and functions after "program" or "implementation", each up to the
// "end" of its body.
bool BuildPascalFunctionList(const Language&, Document&);

} // namespace scrib
