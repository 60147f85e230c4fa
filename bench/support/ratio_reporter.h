// Runs the registered benchmarks and then prints, for each pair of names, how
// many times slower the first is than the second.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace bench_support {

using Comparison = std::pair<std::string, std::string>; // measured, reference

int RunWithRatios(int argc, char** argv, const std::vector<Comparison>& comparisons);

} // namespace bench_support
