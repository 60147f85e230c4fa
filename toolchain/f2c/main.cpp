// f2c.exe: the $(F2C) of the generated makefiles. Translates Fortran sources with
// Debian's f2c and compiles the C it writes with mox.exe into <name>.obj in the
// current directory. Command line: f2c.exe [f2c options] source.f ...
#include "toolchain/support/compiler_root.h"
#include "toolchain/support/cross_tools.h"
#include "toolchain/support/diagnostics.h"
#include "toolchain/support/temp_file.h"
#include "toolchain/support/tool_run.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr std::string_view kTool = "f2c";

// Prints one error line tagged f2c and returns 1, the exit code of every failure.
int fail(const std::string& text) {
    toolchain::PrintLine(toolchain::ToolErrorLine(kTool, text));
    return 1;
}

// f2c names each file and program unit it translates ("a.f:", "   MAIN hello:").
bool isProgress(std::string_view line) {
    // "a.f:" ends with a colon and holds no ": ", while a message such as "a.f:3: error" contains
    // ": " and is not taken for progress.
    return line.ends_with(":") && line.find(": ") == std::string_view::npos;
}

int translate(const std::string& f2c, const std::vector<std::string>& f2cOptions,
              const std::string& source) {
    // f2c writes <stem>.c into a fresh temporary directory named by -d; mox.exe compiles it from
    // there into <stem>.obj in the current directory.
    const toolchain::TempDirectory work;
    if (!work.isValid())
        return fail("cannot create a temporary directory");
    const std::filesystem::path fullSource = std::filesystem::absolute(source).lexically_normal();
    std::vector<std::string> call = {f2c};
    call.insert(call.end(), f2cOptions.begin(), f2cOptions.end());
    call.insert(call.end(), {"-d" + work.path(), fullSource.string()});
    if (toolchain::RunTranslated(call, kTool, isProgress) != 0)
        return 1;

    const std::string stem = fullSource.stem().string();
    // -g goes both to f2c and to mox.exe, so the object also carries debug information.
    const bool debug = std::find(f2cOptions.begin(), f2cOptions.end(), "-g") != f2cOptions.end();
    std::vector<std::string> compile = {(toolchain::RootBin() / "mox.exe").string()};
    if (debug)
        compile.push_back("-g");
    compile.insert(compile.end(), {"-c", "-Fo", stem + ".obj",
                                   (std::filesystem::path(work.path()) / (stem + ".c")).string()});
    return toolchain::RunTranslated(compile, kTool) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> f2cOptions;
    std::vector<std::string> sources;
    // Every argument starting with '-' goes to f2c for every source, wherever it appears; the rest
    // are sources.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        (arg.starts_with("-") ? f2cOptions : sources).push_back(arg);
    }
    if (sources.empty())
        return fail("no Fortran source given");
    const std::optional<std::string> f2c = toolchain::FindCrossTool(toolchain::CrossTool::Fortran);
    if (!f2c)
        return fail(toolchain::MissingToolText(toolchain::CrossTool::Fortran));
    int result = 0;
    // A failed source does not stop the others; OR-ing the results exits with 1 if any failed.
    for (const std::string& source : sources)
        result |= translate(*f2c, f2cOptions, source);
    return result;
}
