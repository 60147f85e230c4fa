/*
 * Classifies project files by extension, ignoring case, and derives from a file's name its object
 * name and the macro for its dependencies.
 */
#include "project/makefile/file_kind.h"

#include "project/makefile/makefile_words.h"
#include "project/project_paths.h"

#include <array>
#include <utility>

namespace scrib {

FileKind KindOfFile(std::string_view name) {
    // The extension is compared with each entry in turn; "e" counts as C source, and an unlisted
    // or missing extension gives Other.
    static constexpr std::array<std::pair<std::string_view, FileKind>, 9> kinds = {{
        {"c", FileKind::CSource},
        {"e", FileKind::CSource},
        {"asm", FileKind::Assembler},
        {"f", FileKind::Fortran},
        {"rc", FileKind::ResourceScript},
        {"res", FileKind::CompiledResource},
        {"obj", FileKind::Object},
        {"def", FileKind::Definition},
        {"h", FileKind::Header},
    }};
    const std::string_view extension = ExtensionOf(name);
    for (const auto& [known, kind] : kinds)
        if (EqualIgnoringCase(extension, known))
            return kind;
    return FileKind::Other;
}

std::string ObjectName(std::string_view file) {
    return WithExtension(file, "obj");
}

std::string DependencyMacro(std::string_view file) {
    // Only the file name is used, so a.c in two directories gives the same macro.
    return MakeVariableName(FileNameOf(file));
}

} // namespace scrib
