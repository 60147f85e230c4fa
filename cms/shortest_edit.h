// Myers' O(ND) difference algorithm in its linear-space form: forward and
// backward searches meet in a middle snake, and the halves are solved in turn.
#pragma once

#include <span>
#include <vector>

namespace scrib::cms {

// Marks every element of `a` that a shortest edit script deletes and every
// element of `b` that it inserts. The vectors are resized to the inputs.
void MarkShortestEdit(std::span<const int> a, std::span<const int> b, std::vector<char>& deleted,
                      std::vector<char>& inserted);

} // namespace scrib::cms
