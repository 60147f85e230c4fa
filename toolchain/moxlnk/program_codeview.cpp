/*
 * Supplies the two steps that follow a link. SystemHeaderDirectories runs the cross compiler's
 * preprocessor on empty input with -v and collects its <...> search list from stderr, after the
 * root's include directory. AttachProgramCodeView reads the link map and keeps the
 * debug-information contributions whose containing file is one of the inputs the linker was given.
 * It loads the linked image, has BuildCodeView convert those byte ranges, and writes the result
 * into the image file. The map, the inputs and the header directories all arrive through a
 * CodeViewStep built by the caller.
 */
#include "toolchain/moxlnk/program_codeview.h"

#include "formats/pe/pe_image.h"
#include "platform/process.h"
#include "toolchain/codeview/codeview_builder.h"
#include "toolchain/codeview/debug_directory.h"
#include "toolchain/codeview/link_map.h"
#include "toolchain/support/compiler_root.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace toolchain {

std::vector<std::string> SystemHeaderDirectories(const std::string& compiler) {
    // The root's include directory comes first and is returned alone if the compiler cannot be
    // started.
    std::vector<std::string> directories = {RootInclude().string()};
    platform::ProcessOptions options;
    options.input = platform::StreamSpec::null();
    options.output = platform::StreamSpec::null();
    options.error = platform::StreamSpec::pipe();
    // The C locale keeps the compiler's messages in English, so the literal marker lines below
    // match.
    options.environment.emplace_back("LC_ALL", "C");
    // "-E -v -x c -" preprocesses C from standard input, which is null and therefore empty, and
    // prints the include search list on stderr.
    const auto process = platform::Process::start({compiler, "-E", "-v", "-x", "c", "-"}, options);
    if (!process)
        return directories;
    std::string text;
    char buffer[4096];
    // stderr is read to its end before wait, so a full pipe cannot hold the compiler up while it
    // is being waited for.
    for (ssize_t n; (n = ::read(process->errorFd(), buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    process->wait();
    // The list between "#include <...> search starts here:" and "End of search list."
    std::istringstream lines(text);
    bool inList = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("#include <...> search starts here:"))
            inList = true;
        else if (line.starts_with("End of search list."))
            inList = false;
        else if (inList && line.starts_with(" "))
            directories.push_back(line.substr(1));
    }
    return directories;
}

bool AttachProgramCodeView(const CodeViewStep& step, std::vector<std::string>& notes,
                           std::string& error) {
    std::ifstream mapStream(step.mapFile, std::ios::binary);
    std::ostringstream mapText;
    mapText << mapStream.rdbuf();
    // Catches a map that could not be opened or read.
    if (!mapStream) {
        error = "cannot read the link map " + step.mapFile;
        return false;
    }

    // The program's own objects, and members of the libraries it named; the
    // run-time start-up and the system libraries come in by other names.
    std::vector<cv::ObjectDebugInfo> objects;
    for (const cv::MapContribution& piece : cv::DebugInfoContributions(mapText.str())) {
        const std::string_view from = cv::ContainingFile(piece.file);
        // The containing file, the archive for a library member, is compared as a string with the
        // names the linker was given. Run-time and system objects have other names and are
        // skipped.
        if (std::find(step.inputs.begin(), step.inputs.end(), from) == step.inputs.end())
            continue;
        // Each kept piece is the member's name and the byte range from offset to offset plus size.
        objects.push_back(
            {std::string(cv::MemberName(piece.file)), piece.offset, piece.offset + piece.size});
    }
    // With no DWARF of the program's own, the image is left untouched and the step counts as
    // successful.
    if (objects.empty())
        return true;

    const std::unique_ptr<formats::pe::Image> image = formats::pe::Image::load(step.image, error);
    if (!image)
        return false;
    cv::CodeView codeView;
    if (!cv::BuildCodeView(*image, objects, step.systemDirectories, codeView, error))
        return false;
    notes = codeView.notes;
    // When the conversion yields no bytes, nothing is attached, but the notes are still handed
    // back.
    if (codeView.bytes.empty())
        return true;
    return cv::AttachCodeView(step.image, codeView.bytes, error);
}

} // namespace toolchain
