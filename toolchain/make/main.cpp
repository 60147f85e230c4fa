// make.exe: GNU make under the contract's name. With -q, "out of date" is exit
// code 199; the Fortran rules find the f2c driver of the root through $(F2C).
#include "platform/process.h"
#include "toolchain/support/compiler_root.h"
#include "toolchain/support/cross_tools.h"
#include "toolchain/support/diagnostics.h"
#include "toolchain/support/tool_run.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::string_view kTool = "make";
constexpr int kGnuMakeOutOfDate = 1;
constexpr int kOutOfDate = 199;

} // namespace

int main(int argc, char** argv) {
    const std::optional<std::string> make = toolchain::FindCrossTool(toolchain::CrossTool::Make);
    if (!make) {
        toolchain::PrintLine(toolchain::ToolErrorLine(
            kTool, toolchain::MissingToolText(toolchain::CrossTool::Make)));
        return 2;
    }
    std::vector<std::string> call = {*make};
    call.insert(call.end(), argv + 1, argv + argc);

    platform::ProcessOptions options;
    // The rules call the resource compiler as plain "mrc".
    const char* path = std::getenv("PATH");
    options.environment.emplace_back("PATH", toolchain::RootBin().string() +
                                                 (path ? std::string(":") + path : ""));
    if (!std::getenv("F2C"))
        options.environment.emplace_back("F2C", (toolchain::RootBin() / "f2c.exe").string());
    std::string why;
    const std::unique_ptr<platform::Process> process =
        platform::Process::start(call, options, &why);
    if (!process) {
        toolchain::PrintLine(toolchain::ToolErrorLine(kTool, "cannot run " + why));
        return 2;
    }
    process->wait();
    const int rc = process->exitCode();
    const bool question = std::any_of(call.begin() + 1, call.end(), [](const std::string& arg) {
        return arg == "-q" || arg == "--question";
    });
    return question && rc == kGnuMakeOutOfDate ? kOutOfDate : rc;
}
