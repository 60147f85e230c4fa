// The delimiter and operator tables given to the LEdit control, built from
// their description strings: "0" gives the pair (1, 1), "1" X gives (X, 0),
// "2" X Y gives (X, Y), "3" X gives (X, 3), "4" X gives (X, 4); any other
// character is passed over. At most 254 pairs are built.
#pragma once

#include "ledit/ledit_messages.h"

#include <string_view>
#include <vector>

namespace yarn {

inline constexpr std::size_t kMaxDelimiterPairs = 254;

// Eiffel and every file that is not C.
inline constexpr std::string_view kEiffelDelimiters =
    "2\"\\2''2--2<<2>>1>1<1:1;1+1-2//2\\\\1=1(1)2:=1*1.1,1!1[1]1%1^1{1}`$1/";
// Files whose extension begins with ".c" or ".h".
inline constexpr std::string_view kCDelimiters =
    "2\"\\2''2//2/*2*/1>1<1:1;1+1-2\\\\1=1(1)2!=1*1.1,1!1[1]1%1^1{1}`$1/";

std::vector<ledit::DelimiterPair> BuildDelimiterTable(std::string_view description);

// The description for a file, chosen by its extension.
std::string_view DelimiterDescriptionFor(std::string_view path);

} // namespace yarn
