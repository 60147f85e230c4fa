// The parts MakeReport puts together, one file each.
#pragma once

#include "formats/pe/pe_image.h"
#include "toolchain/peinfo/image_debug_info.h"
#include "toolchain/peinfo/report_writer.h"

#include <span>
#include <string>

namespace toolchain::peinfo {

// False, with `error`, when a table of the image is damaged.
bool WriteImageSummary(const formats::pe::Image& image, const std::string& name, ReportWriter& out,
                       std::string& error);
bool WriteObjectSummary(std::span<const std::uint8_t> bytes, const std::string& name,
                        ReportWriter& out, std::string& error);
bool WriteLibrarySummary(std::span<const std::uint8_t> bytes, const std::string& name,
                         ReportWriter& out, std::string& error);

void WriteFunctionSizes(const formats::cv::CodeViewInfo& info, const std::string& name,
                        ReportWriter& out);
void WriteCodeView(const formats::cv::CodeViewInfo& info, const std::string& name,
                   ReportWriter& out);

// "0x1234" style text of an address.
std::string Hex(std::uint32_t value);

} // namespace toolchain::peinfo
