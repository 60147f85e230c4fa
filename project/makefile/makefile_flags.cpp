/*
 * Turns the project's option fields and flag bits into the texts of CFLAGS, FFLAGS and the linker
 * options. splitAt cuts a list at one separator and drops empty pieces, and both the include list
 * and the definition list go through it. Each include directory is quoted for a recipe and then
 * for the assignment, while definitions are written as typed. Flag bits map to fixed options, in a
 * fixed order.
 */
#include "project/makefile/makefile_flags.h"

#include "project/makefile/makefile_words.h"
#include "project/project_paths.h"

#include <array>
#include <utility>

namespace scrib {

namespace {

std::vector<std::string> splitAt(std::string_view text, char separator) {
    std::vector<std::string> parts;
    // Empty pieces are skipped, so "a;;b;" gives a and b, and an empty text gives nothing.
    while (!text.empty()) {
        const auto end = text.find(separator);
        const std::string_view part = text.substr(0, end);
        if (!part.empty())
            parts.emplace_back(part);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return parts;
}

} // namespace

std::vector<std::string> IncludeDirectories(std::string_view includes) {
    return splitAt(includes, ';');
}

std::vector<std::string> SplitDefinitions(std::string_view defines) {
    // The separator is the first of ';', ',' and blank that occurs anywhere in the text. For
    // example, "A=1,B=2 C" has no ';', so it splits at ',' into "A=1" and "B=2 C".
    if (defines.find(';') != std::string_view::npos)
        return splitAt(defines, ';');
    if (defines.find(',') != std::string_view::npos)
        return splitAt(defines, ',');
    return splitAt(defines, ' ');
}

std::string CompilerFlagsText(const Project& project) {
    namespace F = CompilerFlags;
    std::string text;
    for (const std::string& directory : IncludeDirectories(project.includes))
        text += InAssignment(RecipeOption("-I" + directory)) + ' ';
    for (const std::string& definition : SplitDefinitions(project.defines))
        text += "-D" + definition + ' ';

    const std::int32_t flags = project.compilerFlags;
    if (flags & F::Optimise)
        text += " -O ";
    if (flags & F::BrowseInfo)
        text += " -x ";
    // Only one debug level is written: stack trace with lines comes before stack trace, which
    // comes before plain debug info.
    if (flags & F::StackTraceLines)
        text += " -g4 ";
    else if (flags & F::StackTrace)
        text += " -g3 ";
    else if (flags & F::DebugInfo)
        text += " -g2 ";
    static constexpr std::array<std::pair<std::int32_t, std::string_view>, 9> options = {{
        {F::AssemblerOutput, " -S "},
        {F::AllWarnings, " -A "},
        {F::Align1, " -Zp1 "},
        {F::Align2, " -Zp2 "},
        {F::Align4, " -Zp4 "},
        {F::Align8, " -Zp8 "},
        {F::Align16, " -Zp16 "},
        {F::IntermediateFile, " -z "},
        {F::PentiumPro, " -p6"},
    }};
    // Every set bit adds its option, so two alignment bits give two -Zp options.
    for (const auto& [bit, option] : options)
        if (flags & bit)
            text += option;
    return text;
}

std::string FortranFlagsText(std::int32_t fortranFlags) {
    static constexpr std::string_view letters = "uURracgC";
    std::string text;
    // Bit i gives letter i of the string. For example, flags 5 (bits 0 and 2) give " -u -R".
    for (std::size_t i = 0; i < letters.size(); ++i)
        if (fortranFlags & (1 << i))
            text += std::string(" -") + letters[i];
    return text;
}

std::string LinkOptionsText(const Project& project) {
    namespace F = CompilerFlags;
    const std::int32_t flags = project.compilerFlags;
    std::string text;
    if (flags & F::NoDebugInfoLinked)
        text += " -s";
    if (flags & F::DynamicLibrary) {
        text += " -dll";
        // An empty entry name, or LibMain, adds no -entry option.
        if (!project.dllEntry.empty() && project.dllEntry != "LibMain")
            text += " -entry " + RecipeOption(project.dllEntry);
    } else if (flags & F::ConsoleApplication) {
        text += " -subsystem console";
    } else {
        text += " -subsystem windows";
    }
    // A map file is asked for only when the output name has an extension; app.exe gives -map
    // app.map.
    if ((flags & F::MapFile) && !ExtensionOf(project.outputName).empty()) {
        const std::string& name = project.outputName;
        text += " -map " + RecipeWord(name.substr(0, name.rfind('.')) + ".map");
    }
    // The linker arguments are appended unquoted, as the user typed them.
    if (!project.linkerArgs.empty())
        text += ' ' + project.linkerArgs;
    if (flags & F::NoUnderscores)
        text += " -nounderscores";
    return text;
}

} // namespace scrib
