// The debug information a PE image carries: its COFF symbol table, its debug
// directory and the CodeView data that directory points at.
#pragma once

#include "debugger/dbginfo/cv_reader.h"
#include "emulator/pe/pe_image.h"

#include <memory>
#include <string>
#include <vector>

namespace toolchain::peinfo {

struct ImageDebugInfo {
    std::vector<emulator::pe::DebugDirectoryEntry> entries;
    std::unique_ptr<scrib::cv::CodeViewInfo> codeView; // null without CodeView data
    std::size_t codeViewSize = 0;
};

// False, with `error`, when the directory or the CodeView data is damaged.
bool ReadImageDebugInfo(const emulator::pe::Image& image, ImageDebugInfo& info, std::string& error);

} // namespace toolchain::peinfo
