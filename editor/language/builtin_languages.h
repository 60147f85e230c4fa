// The five languages every installation knows.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace scrib {

struct Language;

// "C Language", "Assembly", "Fortran", "Pascal" and "eiffel", in that order.
std::vector<std::unique_ptr<Language>> MakeBuiltInLanguages();

// C preprocessor directives, coloured as keywords after '#'.
bool IsPreprocessorDirective(std::string_view word);

} // namespace scrib
