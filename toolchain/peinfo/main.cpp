// peinfo.exe: reports on programs, DLLs, objects and libraries.
//   peinfo.exe /summary /out:FILE program
//   peinfo.exe /out:FILE /functionsize program     (exit code 159: no debug information)
//   peinfo.exe /out:FILE /codeview program         (modules, functions, lines, locals, types)
// Without /out the report goes to standard output.
#include "toolchain/peinfo/reports.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <strings.h>

namespace {

using toolchain::peinfo::Report;

constexpr const char* kUsage =
    "usage: peinfo.exe /summary|/functionsize|/codeview [/out:FILE] FILE\n";

constexpr const char* kHelp =
    "Reports on programs, DLLs, objects and libraries.\n"
    "\n"
    "  /summary        headers, sections, imports and exports (the default)\n"
    "  /functionsize   the size of each function; exit code 159 without debug information\n"
    "  /codeview       modules, functions, line numbers, locals and types\n"
    "  /out:FILE       the report goes to FILE instead of standard output\n"
    "\n"
    "Options may start with '/' or '-'.\n";

int usage() {
    std::fputs(kUsage, stderr);
    return toolchain::peinfo::kFailed;
}

// Matches an argument that starts with '/' or '-' and whose remaining text equals name, ignoring
// case; for example "-SUMMARY" and "/Summary" both match "summary". An empty argument fails at its
// first character.
bool option(const char* arg, const char* name) {
    return (arg[0] == '/' || arg[0] == '-') && strcasecmp(arg + 1, name) == 0;
}

// "--help" must match exactly, while ?, h and help accept either prefix and any case.
bool isHelp(const char* arg) {
    return std::strcmp(arg, "--help") == 0 || option(arg, "?") || option(arg, "h") ||
           option(arg, "help");
}

} // namespace

int main(int argc, char** argv) {
    Report report = Report::Summary;
    std::string out, program;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // A help option anywhere on the command line wins at once, even after other arguments. It
        // prints usage and help to standard output and exits with success.
        if (isHelp(arg)) {
            std::fputs(kUsage, stdout);
            std::fputs("\n", stdout);
            std::fputs(kHelp, stdout);
            return toolchain::peinfo::kSucceeded;
        }
        // A later report option overrides an earlier one. The out value is everything after the
        // five characters of the prefix, so "-OUT:r.txt" gives "r.txt". Any argument that is not a
        // known option, including an unknown one such as "/x", is taken as the file name; a second
        // such argument is a usage error.
        if (option(arg, "summary"))
            report = Report::Summary;
        else if (option(arg, "functionsize"))
            report = Report::FunctionSize;
        else if (option(arg, "codeview"))
            report = Report::CodeView;
        else if ((arg[0] == '/' || arg[0] == '-') && strncasecmp(arg + 1, "out:", 4) == 0)
            out = arg + 5;
        else if (program.empty())
            program = arg;
        else
            return usage();
    }
    if (program.empty())
        return usage();

    toolchain::peinfo::ReportResult result;
    // The whole file is read into memory as raw bytes before any report is made.
    std::ifstream in(program, std::ios::binary);
    if (!in) {
        result = {toolchain::peinfo::kFailed, program + ": cannot be opened"};
    } else {
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        result = toolchain::peinfo::MakeReport(report, std::move(bytes), program);
    }
    std::string text = result.text;
    // Any non-success result, including exit code 159, is sent to standard error. The report text
    // is replaced by the same message ended with CR LF, so a /out file carries the reason too.
    if (result.exitCode != toolchain::peinfo::kSucceeded) {
        std::fprintf(stderr, "peinfo: %s\n", result.text.c_str());
        text = "peinfo: " + result.text + "\r\n";
    }
    // Output written to standard output is not checked for write errors.
    if (out.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return result.exitCode;
    }
    // The file is truncated first. The stream state is checked after close, so a failure while
    // flushing also counts, and it replaces the report's exit code with kFailed.
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        std::fprintf(stderr, "peinfo: cannot write %s\n", out.c_str());
        return toolchain::peinfo::kFailed;
    }
    return result.exitCode;
}
