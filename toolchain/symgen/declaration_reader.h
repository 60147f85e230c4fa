// The file-level definitions and declarations of a preprocessed translation
// unit: functions with bodies, variables, prototypes, extern variables,
// typedefs, structure, union and enumeration tags with their bodies (nested
// ones too, as C gives tags file scope), enumeration constants; and the macros.
#pragma once

#include "toolchain/symgen/preprocessed_source.h"

#include <functional>
#include <string_view>

namespace toolchain::symgen {

struct Symbol {
    char kind; // the cross-reference file's kind letters
    std::string_view name;
    int file;
    int line;
    int lastLine; // 0 when the kind has none
};

// Tells `found` of each symbol in the order of the text.
void ReadDeclarations(const PreprocessedSource& source,
                      const std::function<void(const Symbol&)>& found);

} // namespace toolchain::symgen
