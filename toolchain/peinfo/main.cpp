// peinfo.exe: reports on programs, DLLs, objects and libraries.
//   peinfo.exe /summary /out:FILE program
//   peinfo.exe /out:FILE /functionsize program     (exit code 159: no debug information)
//   peinfo.exe /out:FILE /codeview program         (modules, functions, lines, locals, types)
// Without /out the report goes to standard output.
#include "toolchain/peinfo/reports.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <strings.h>

namespace {

using toolchain::peinfo::Report;

int usage() {
    std::fputs("usage: peinfo.exe /summary|/functionsize|/codeview [/out:FILE] FILE\n", stderr);
    return toolchain::peinfo::kFailed;
}

bool option(const char* arg, const char* name) {
    return (arg[0] == '/' || arg[0] == '-') && strcasecmp(arg + 1, name) == 0;
}

} // namespace

int main(int argc, char** argv) {
    Report report = Report::Summary;
    std::string out, program;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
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
    std::ifstream in(program, std::ios::binary);
    if (!in) {
        result = {toolchain::peinfo::kFailed, program + ": cannot be opened"};
    } else {
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        result = toolchain::peinfo::MakeReport(report, std::move(bytes), program);
    }
    std::string text = result.text;
    if (result.exitCode != toolchain::peinfo::kSucceeded) {
        std::fprintf(stderr, "peinfo: %s\n", result.text.c_str());
        text = "peinfo: " + result.text + "\r\n";
    }
    if (out.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return result.exitCode;
    }
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        std::fprintf(stderr, "peinfo: cannot write %s\n", out.c_str());
        return toolchain::peinfo::kFailed;
    }
    return result.exitCode;
}
