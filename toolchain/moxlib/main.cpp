// moxlib: makes a static library from objects with the cross archiver.
// Command line: moxlib /OUT:name.lib a.obj b.obj ...
#include "toolchain/support/cross_tools.h"
#include "toolchain/support/diagnostics.h"
#include "toolchain/support/tool_run.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

// The name that fail puts in front of each error line and that is passed to RunTranslated with the
// archiver's call.
constexpr std::string_view kTool = "moxlib";

int fail(const std::string& text) {
    toolchain::PrintLine(toolchain::ToolErrorLine(kTool, text));
    return 1;
}

// Accepts "/OUT:" or "-OUT:" in any letter case, e.g. "/out:app.lib". The size test guarantees the
// four characters that substr reads. A bare "/OUT:" passes with an empty name, which main then
// rejects as no library named.
bool isOutputOption(const std::string& arg) {
    if (arg.size() < 5 || (arg[0] != '/' && arg[0] != '-'))
        return false;
    std::string name = arg.substr(1, 4);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name == "OUT:";
}

} // namespace

int main(int argc, char** argv) {
    std::string output;
    std::vector<std::string> objects;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Tested before the general "-" rule so that "-OUT:x.lib" is not rejected as unknown; a
        // later /OUT: replaces an earlier one.
        if (isOutputOption(arg))
            output = arg.substr(5);
        else if (arg.starts_with("-"))
            return fail("unknown option " + arg);
        else
            objects.push_back(arg);
    }
    if (output.empty())
        return fail("no library named (/OUT:name.lib)");
    if (objects.empty())
        return fail("no object files given");
    const std::optional<std::string> archiver =
        toolchain::FindCrossTool(toolchain::CrossTool::Archiver);
    if (!archiver)
        return fail(toolchain::MissingToolText(toolchain::CrossTool::Archiver));

    // A fresh library each time, so objects dropped from the project leave it too.
    std::error_code ec;
    // The error code absorbs the usual case where no old library exists.
    std::filesystem::remove(output, ec);
    // The archiver flags "rcs" replace members, create the archive and write its symbol index.
    std::vector<std::string> call = {*archiver, "rcs", output};
    call.insert(call.end(), objects.begin(), objects.end());
    // Any nonzero status of the archiver becomes exit code 1.
    return toolchain::RunTranslated(call, kTool) == 0 ? 0 : 1;
}
