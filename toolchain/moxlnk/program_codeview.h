// The last step of a link: the DWARF of the program's own objects (not that of
// the run-time libraries) converted into CodeView 4 and attached to the image.
#pragma once

#include <string>
#include <vector>

namespace toolchain {

struct CodeViewStep {
    std::string image;               // the linked program or DLL
    std::string mapFile;             // the linker's map of that link
    std::vector<std::string> inputs; // objects and libraries as the linker was given them
    std::vector<std::string> systemDirectories; // the compiler's own headers
};

// The directories the cross compiler searches for <headers>, and the root's.
std::vector<std::string> SystemHeaderDirectories(const std::string& compiler);

// True when the image has CodeView information attached or the objects carry
// no DWARF (then it has none). `notes` receives what could not be expressed.
bool AttachProgramCodeView(const CodeViewStep& step, std::vector<std::string>& notes,
                           std::string& error);

} // namespace toolchain
