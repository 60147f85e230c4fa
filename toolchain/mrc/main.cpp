// mrc.exe: compiles a resource script into a .res file with the cross windres.
// Command line: mrc [-Idir ...] [-Dname ...] [-Fo out.res] script.rc
#include "toolchain/support/cross_tools.h"
#include "toolchain/support/diagnostics.h"
#include "toolchain/support/tool_run.h"

#include <filesystem>

namespace {

// Used as the prefix of error lines and passed to RunTranslated with windres's call.
constexpr std::string_view kTool = "mrc";

int fail(const std::string& text) {
    toolchain::PrintLine(toolchain::ToolErrorLine(kTool, text));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> preprocessor;
    std::string output;
    std::string script;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Returns the text after the option's letters, or else consumes the next argument, or else
        // nothing: "-Iinc" and "-I inc" both give "inc".
        auto value = [&](std::size_t optionLength) -> std::optional<std::string> {
            if (arg.size() > optionLength)
                return arg.substr(optionLength);
            if (i + 1 < argc)
                return std::string(argv[++i]);
            return std::nullopt;
        };
        std::optional<std::string> v;
        // Written back in attached form, so "-I inc" reaches windres as "-Iinc".
        if (arg.starts_with("-I") || arg.starts_with("-D") || arg.starts_with("-U")) {
            if (!(v = value(2)))
                return fail("option " + arg + " needs a value");
            preprocessor.push_back(arg.substr(0, 2) + *v);
        } else if (arg.starts_with("-Fo") || arg.starts_with("-fo")) {
            if (!(v = value(3)))
                return fail("option " + arg + " needs a value");
            output = *v;
        } else if (arg.starts_with("-")) {
            return fail("unknown option " + arg);
        } else if (script.empty()) {
            script = arg;
        } else {
            return fail("one resource script at a time: " + arg);
        }
    }
    if (script.empty())
        return fail("no resource script given");
    if (output.empty())
        output = std::filesystem::path(script).stem().string() + ".res";
    const std::optional<std::string> windres =
        toolchain::FindCrossTool(toolchain::CrossTool::ResourceCompiler);
    if (!windres)
        return fail(toolchain::MissingToolText(toolchain::CrossTool::ResourceCompiler));

    std::vector<std::string> call = {*windres};
    call.insert(call.end(), preprocessor.begin(), preprocessor.end());
    // "-O res" makes windres write a compiled .res rather than an object.
    call.insert(call.end(), {"-O", "res", "-i", script, "-o", output});
    const int rc = toolchain::RunTranslated(call, kTool);
    if (rc != 0) {
        std::error_code ec;
        std::filesystem::remove(output, ec); // no half-written .res for make to trust
        return 1;
    }
    return 0;
}
