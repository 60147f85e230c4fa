// C-like names of CodeView type indices for the reports: "int", "char *",
// "struct node *", "int[4]", "enum color", "int (*)(int, char *)".
#pragma once

#include "formats/codeview/cv_types.h"

#include <cstdint>
#include <string>

namespace toolchain::peinfo {

std::string TypeName(const formats::cv::TypeTable& types, std::uint16_t index);
// Size in bytes, 0 when unknown.
std::uint64_t TypeSize(const formats::cv::TypeTable& types, std::uint16_t index);

} // namespace toolchain::peinfo
