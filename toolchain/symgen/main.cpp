// symgen.exe: writes the cross-reference file of one C source for the IDE's
// definition search. The source goes through the cross compiler's preprocessor
// (-E -dD, with mox.exe's include directories and definitions), whose output
// keeps every file and line; the file-level declarations of that text and the
// macros are the symbols.
//   symgen.exe -Fo FILE [-I DIR]... [-D DEF]... SOURCE
// The exit code is 0, or 1 when the preprocessor reported errors (what could be
// read is written all the same) or the file cannot be written.
#include "base/replacing_file_writer.h"
#include "formats/xref/cross_reference.h"
#include "toolchain/mox/mox_options.h"
#include "toolchain/support/cross_tools.h"
#include "toolchain/support/diagnostics.h"
#include "toolchain/support/shared_keys.h"
#include "toolchain/support/temp_file.h"
#include "toolchain/support/tool_run.h"
#include "toolchain/symgen/declaration_reader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr std::string_view kTool = "symgen";

int fail(const std::string& text) {
    toolchain::PrintLine(toolchain::ToolErrorLine(kTool, text));
    return 1;
}

std::string fullPath(const std::string& path) {
    std::error_code error;
    const auto full = std::filesystem::absolute(path, error);
    return (error ? std::filesystem::path(path) : full).lexically_normal().string();
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const auto options = toolchain::ParseMoxArguments(arguments, error);
    if (!options)
        return fail(error);
    if (options->sources.size() != 1 || options->outputName.empty())
        return fail("usage: symgen.exe -Fo FILE [-I DIR]... [-D DEF]... SOURCE");
    const auto compiler = toolchain::FindCrossTool(toolchain::CrossTool::Compiler);
    if (!compiler)
        return fail(toolchain::MissingToolText(toolchain::CrossTool::Compiler));

    const std::string& source = options->sources.front();
    const toolchain::TempFile preprocessed(".i");
    if (!preprocessed.isValid())
        return fail("cannot create a temporary file");
    std::vector<std::string> call = {*compiler};
    for (std::string& arg : toolchain::CompilerArguments(*options, toolchain::RegistryIncludePath()))
        call.push_back(std::move(arg));
    call.insert(call.end(), {"-E", "-dD", "-x", "c", source, "-o", preprocessed.path()});
    const int preprocessor = toolchain::RunTranslated(call, kTool);

    std::ifstream in(preprocessed.path(), std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    const std::string text = read.str();
    if (preprocessor != 0 && text.empty())
        return 1;

    const toolchain::symgen::PreprocessedSource unit = toolchain::symgen::ReadPreprocessed(text);
    formats::xref::Writer writer(fullPath(source));
    std::vector<int> numbers(unit.files.size(), 0); // 0: not a file of the source tree
    for (std::size_t i = 0; i < unit.files.size(); ++i)
        if (!unit.files[i].starts_with('<'))
            numbers[i] = writer.fileNumber(fullPath(unit.files[i]));
    toolchain::symgen::ReadDeclarations(unit, [&](const toolchain::symgen::Symbol& symbol) {
        const int file = symbol.file >= 0 ? numbers[static_cast<std::size_t>(symbol.file)] : 0;
        if (file > 0 && symbol.line > 0)
            writer.add({symbol.kind, std::string(symbol.name), file, symbol.line, symbol.lastLine});
    });
    if (!scrib::WriteFileReplacing(options->outputName, writer.text()))
        return fail("cannot write " + options->outputName);
    return preprocessor == 0 ? 0 : 1;
}
