// mox.exe: compiles C (and assembly) sources for 32-bit Windows with the i686
// MinGW-w64 cross compiler, printing its messages in the IDE's forms.
#include "toolchain/mox/dependency_list.h"
#include "toolchain/mox/mox_options.h"
#include "toolchain/support/cross_tools.h"
#include "toolchain/support/diagnostics.h"
#include "toolchain/support/shared_keys.h"
#include "toolchain/support/temp_file.h"
#include "toolchain/support/tool_run.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

constexpr std::string_view kTool = "mox";

int fail(const std::string& text) {
    toolchain::PrintLine(toolchain::ToolErrorLine(kTool, text));
    return 1;
}

std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// -M -Fo<file>: the headers of one source, one full path per line.
int listDependencies(const std::string& compiler, const toolchain::MoxOptions& options,
                     const std::vector<std::string>& extraIncludeDirs) {
    // The -Fo file holds one source's list, so exactly one source is accepted.
    if (options.sources.size() != 1)
        return fail("-M lists the dependencies of one source");
    const std::string& source = options.sources.front();
    const toolchain::TempFile rule(".d");
    if (!rule.isValid())
        return fail("cannot create a temporary file");

    std::vector<std::string> call = {compiler};
    for (std::string& arg : toolchain::CompilerArguments(options, extraIncludeDirs))
        call.push_back(std::move(arg));
    // -MM leaves out system headers, among them the root's include directory passed with -isystem;
    // -MF writes the rule into the temporary file, and -x c reads the source as C whatever its
    // extension.
    call.insert(call.end(), {"-x", "c", "-MM", "-MF", rule.path(), source});
    if (toolchain::RunTranslated(call, kTool) != 0)
        return 1;

    // The -Fo file is overwritten; a failed open or write shows up in the stream state checked
    // after close.
    std::ofstream out(options.outputName, std::ios::binary | std::ios::trunc);
    out << toolchain::DependencyFileText(toolchain::ParseMakeRule(readWhole(rule.path())), source,
                                         std::filesystem::current_path());
    out.close();
    if (!out)
        return fail("cannot write " + options.outputName);
    return 0;
}

int compile(const std::string& compiler, const toolchain::MoxOptions& options,
            const std::vector<std::string>& extraIncludeDirs) {
    int result = 0;
    for (const std::string& source : options.sources) {
        // Each source compiles separately to the -Fo name or to <stem>.obj; ParseMoxArguments
        // allows -Fo only with one source.
        const std::filesystem::path object = toolchain::ObjectPath(options, source);
        std::vector<std::string> call =
            toolchain::CompileCall(compiler, options, extraIncludeDirs, source, object.string());
        if (options.intermediateFile) {
            std::filesystem::path il = object;
            // -z adds a GIMPLE dump beside the object: a.obj gives a.il.
            call.push_back("-fdump-tree-gimple=" + il.replace_extension(".il").string());
        }
        int rc = toolchain::RunTranslated(call, kTool);
        if (rc == 0 && options.assemblyListing) {
            // The listing comes from a second run so that the object is still made.
            std::filesystem::path listing = object;
            // The call is rebuilt with a.asm as output and every "-c" swapped for "-S", so the
            // second run writes assembly only.
            call = toolchain::CompileCall(compiler, options, extraIncludeDirs, source,
                                          listing.replace_extension(".asm").string());
            std::replace(call.begin(), call.end(), std::string("-c"), std::string("-S"));
            rc = toolchain::RunTranslated(call, kTool);
        }
        // A failing source does not stop the loop; the exit code is 1 if any source failed.
        if (rc != 0)
            result = 1;
    }
    return result;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const std::optional<toolchain::MoxOptions> options =
        toolchain::ParseMoxArguments(arguments, error);
    if (!options)
        return fail(error);
    const std::optional<std::string> compiler =
        toolchain::FindCrossTool(toolchain::CrossTool::Compiler);
    if (!compiler)
        return fail(toolchain::MissingToolText(toolchain::CrossTool::Compiler));
    // CompilerArguments places these registry directories after the command line's -I directories,
    // so they are searched later.
    const std::vector<std::string> registryIncludes = toolchain::RegistryIncludePath();
    // With -M the sources are only scanned for headers, and no object is compiled.
    return options->dependencies ? listDependencies(*compiler, *options, registryIncludes)
                                 : compile(*compiler, *options, registryIncludes);
}
