// CodeView 4 information for a linked program, converted from the DWARF of the
// program's own object files: one module per object, the global data and the
// global types.
#pragma once

#include "formats/pe/pe_image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace toolchain::cv {

// Where one object file's DWARF lies in the linked .debug_info.
struct ObjectDebugInfo {
    std::string objectName;
    std::uint64_t begin = 0, end = 0; // offsets in .debug_info
};

struct CodeView {
    std::vector<std::uint8_t> bytes; // from the "NB09" signature on
    std::size_t modules = 0, procedures = 0, types = 0;
    std::vector<std::string> notes; // what could not be expressed, for the user
};

// False, with `error`, when the DWARF is damaged. Objects without DWARF add no
// module; with no module at all the result is empty. Enumerations declared in
// headers under `systemDirectories` (the compiler's own) give no string constants.
bool BuildCodeView(const formats::pe::Image& image, const std::vector<ObjectDebugInfo>& objects,
                   const std::vector<std::string>& systemDirectories, CodeView& result,
                   std::string& error);

} // namespace toolchain::cv
