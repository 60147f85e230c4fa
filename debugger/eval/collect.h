// The expressions of a piece of C source, for the auto display: every name
// with the member selections and subscripts that follow it ("p->next->value",
// "a[i+1]"), and, inside subscripts, the names used there on their own.
// Keywords start nothing, a name followed by "(" is a call and is dropped,
// and of "TYPE name" only the name is kept. Each distinct text once, in order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace scrib::dbg {

std::vector<std::string> CollectExpressions(std::string_view source, std::size_t maximum = 199);

} // namespace scrib::dbg
