// The debug information a PE image carries: its COFF symbol table, its debug
// directory and the CodeView data that directory points at.
#pragma once

#include "formats/codeview/cv_reader.h"
#include "formats/pe/pe_image.h"

#include <memory>
#include <string>
#include <vector>

namespace toolchain::peinfo {

struct ImageDebugInfo {
    std::vector<formats::pe::DebugDirectoryEntry> entries;
    std::unique_ptr<formats::cv::CodeViewInfo> codeView; // null without CodeView data
    std::size_t codeViewSize = 0;
};

// False, with `error`, when the directory or the CodeView data is damaged.
bool ReadImageDebugInfo(const formats::pe::Image& image, ImageDebugInfo& info, std::string& error);

} // namespace toolchain::peinfo
