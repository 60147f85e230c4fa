// The linker's map file tells which input file each piece of .debug_info came
// from, so that the DWARF of the program's own objects can be told from that of
// the run-time libraries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace toolchain::cv {

struct MapContribution {
    std::string file;         // as the linker names it: "main.obj", "lib.a(member.o)"
    std::uint64_t offset = 0; // within the output .debug_info
    std::uint64_t size = 0;
};

std::vector<MapContribution> DebugInfoContributions(std::string_view mapText);

// "lib.a(member.o)" gives "lib.a"; a plain object gives its own name.
std::string_view ContainingFile(std::string_view mapFile);
// "lib.a(member.o)" gives "member.o"; a plain object gives its own name.
std::string_view MemberName(std::string_view mapFile);

} // namespace toolchain::cv
