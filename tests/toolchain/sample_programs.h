// The sample programs of tests/toolchain/samples, built by the tools of the
// compiler root when the tests are built: a program of two objects (one from a
// static library), the same program linked with -s, and a DLL.
#pragma once

#include <filesystem>

namespace toolchain_testing {

struct SamplePrograms {
    std::filesystem::path shapes;         // main.obj + shapes.lib (list.obj)
    std::filesystem::path shapesStripped; // the same, linked with -s
    std::filesystem::path dll;            // small.dll
    std::filesystem::path mainSource, listSource, dllSource;
};

inline SamplePrograms Samples() {
    const std::filesystem::path built = SCRIB_TOOLCHAIN_SAMPLES_BUILT;
    const std::filesystem::path sources = SCRIB_TOOLCHAIN_SAMPLES;
    return {built / "shapes.exe",          built / "stripped.exe",
            built / "small.dll",           sources / "shapes" / "main.c",
            sources / "shapes" / "list.c", sources / "dll" / "small.c"};
}

} // namespace toolchain_testing
