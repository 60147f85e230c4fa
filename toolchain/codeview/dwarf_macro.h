// The macro information of a unit compiled with -g3 (.debug_macro, DWARF 4 as a
// GNU extension and DWARF 5): the object-like macros still defined at the end of
// the unit, with the file that defined each.
#pragma once

#include "toolchain/codeview/dwarf_info.h"
#include "toolchain/codeview/dwarf_line.h"

#include <string>
#include <vector>

namespace toolchain::dwarf {

struct Macro {
    std::string name, value;
    std::string file; // full path; empty for predefined and command-line macros
};

// False, with `error`, when the macro information is damaged.
bool ReadMacros(const Sections& sections, std::uint64_t offset, const LineTable& lines,
                std::vector<Macro>& macros, std::string& error);

} // namespace toolchain::dwarf
