// A console project of two C files built with the real tools of the compiler
// root by the scrib program itself, without windows.
#include "platform/command_line.h"
#include "platform/process.h"
#include "project/build/diagnostic_parser.h"
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>

namespace scrib {
namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

constexpr const char* kMain = "#include <stdio.h>\r\n"
                              "#include \"util.h\"\r\n"
                              "\r\n"
                              "int main(void)\r\n"
                              "{\r\n"
                              "    printf(\"%d\\n\", twice(21));\r\n"
                              "    return 0;\r\n"
                              "}\r\n";
constexpr const char* kUtil = "#include \"util.h\"\r\n"
                              "\r\n"
                              "int twice(int n)\r\n"
                              "{\r\n"
                              "    return 2 * n;\r\n"
                              "}\r\n";

class HeadlessEndToEndTest : public ::testing::Test {
protected:
    HeadlessEndToEndTest() {
        const char* root = std::getenv("SCRIB_ROOT");
        root_ = root ? root : "";
        project_ = work_.file("demo");
        std::filesystem::create_directory(project_);
        WriteFile(project_ + "/main.c", kMain);
        WriteFile(project_ + "/util.c", kUtil);
        WriteFile(project_ + "/util.h", "int twice(int n);\r\n");
        WriteFile(project_ + "/demo.prj", "Scrib project file. Do NOT edit\r\n"
                                          "SOFTWARE\\mox\\Scrib\\demo\r\n"
                                          "ProjectPath\t/old/demo\r\n"
                                          "SourcesDir\t/old/demo\r\n"
                                          "MakeDir\t/old/demo/mox\r\n"
                                          "CompilerFlags\t136\r\n"
                                          "PrjFiles\t2\r\n"
                                          "File1\tutil.c\r\n"
                                          "File2\tmain.c\r\n"
                                          "CmsDirectory\t/old/demo/CMS\r\n");
    }

    struct Run {
        int exitCode;
        std::string output;
    };

    // The scrib program of the compiler root with a registry of this test's own,
    // its output in out<tag>.txt and err<tag>.txt.
    std::unique_ptr<platform::Process> StartScrib(const std::vector<std::string>& arguments,
                                                  const std::string& tag = {}) {
        std::vector<std::string> argv = {root_ + "/bin/scrib"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        platform::ProcessOptions options;
        options.workingDirectory = work_.path().string();
        options.output = platform::StreamSpec::file(work_.file("out" + tag + ".txt"));
        options.error = platform::StreamSpec::file(work_.file("err" + tag + ".txt"));
        options.environment = {{"SCRIB_REGISTRY", work_.file("registry.db")}};
        auto process = platform::Process::start(argv, options);
        EXPECT_TRUE(process);
        return process;
    }

    Run Finish(const std::unique_ptr<platform::Process>& process, const std::string& tag = {}) {
        if (!process)
            return {-1, {}};
        process->wait();
        return {process->exitCode(), ReadFile(work_.file("out" + tag + ".txt"))};
    }

    Run Scrib(const std::vector<std::string>& arguments) { return Finish(StartScrib(arguments)); }

    std::string Errors(const std::string& tag = {}) {
        return ReadFile(work_.file("err" + tag + ".txt"));
    }

    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    static bool IsPeExecutable(const std::string& bytes) {
        if (bytes.size() < 0x40 || !bytes.starts_with("MZ"))
            return false;
        const auto offset =
            static_cast<unsigned char>(bytes[0x3C]) | static_cast<unsigned char>(bytes[0x3D]) << 8;
        return bytes.compare(offset, 4, std::string("PE\0\0", 4)) == 0;
    }

    std::string root_;
    testing_support::TempDir work_;
    std::string project_;
};

TEST_F(HeadlessEndToEndTest, BuildsThenReportsTheBrokenLine) {
    const Run first = Scrib({"--make", project_ + "/demo.prj"});
    ASSERT_EQ(first.exitCode, 0) << first.output << ReadFile(work_.file("err.txt"));
    EXPECT_NE(first.output.find("demo.exe built sucessfully."), std::string::npos) << first.output;
    EXPECT_TRUE(IsPeExecutable(ReadFile(project_ + "/mox/demo.exe")));
    EXPECT_NE(ReadFile(project_ + "/mox/Makefile").find("\tutil.obj \\\r\n\tmain.obj\r\n"),
              std::string::npos);

    WriteFile(project_ + "/util.c", "#include \"util.h\"\r\n\r\nint twice(int n)\r\n{\r\n"
                                    "    return 2 * missing;\r\n}\r\n");
    const Run broken = Scrib({"--make", "demo"});
    EXPECT_NE(broken.exitCode, 0);
    std::optional<Diagnostic> error;
    for (const std::string& line : Lines(broken.output))
        if (!error)
            error = ParseCompilerDiagnostic(line);
    ASSERT_TRUE(error.has_value()) << broken.output;
    EXPECT_EQ(error->fileName, project_ + "/util.c");
    EXPECT_EQ(error->line, 5);
    EXPECT_TRUE(Lines(broken.output).back().starts_with("Compilation + link time:"))
        << broken.output;

    EXPECT_EQ(Scrib({"--generate-makefile", "demo"}).exitCode, 0);
    EXPECT_EQ(Scrib({"--make", "nosuch"}).exitCode, 1);
    EXPECT_NE(ReadFile(work_.file("err.txt")).find("Impossible to open project nosuch"),
              std::string::npos);
}

// Three builds of one project at once, round after round, each with the
// makefile to generate: every build succeeds and leaves the whole makefile
// (no dependency lost to another run's scratch file) and the program.
TEST_F(HeadlessEndToEndTest, BuildsOfOneProjectAtOnceAllSucceed) {
    ASSERT_EQ(Scrib({"--make", project_ + "/demo.prj"}).exitCode, 0) << Errors();
    const std::size_t makefileSize = ReadFile(project_ + "/mox/Makefile").size();
    const std::string wholeParts[] = {
        "UTIL_C=\\\r\n\t" + project_ + "/util.h\\\r\n\r\nutil.obj: $(UTIL_C) ",
        "MAIN_C=\\\r\n\t" + project_ + "/util.h\\\r\n\r\nmain.obj: $(MAIN_C) ",
    };
    auto expectWhole = [&](const std::string& makefile, int round) {
        EXPECT_EQ(makefile.size(), makefileSize) << "round " << round << "\n" << makefile;
        for (const std::string& part : wholeParts)
            EXPECT_NE(makefile.find(part), std::string::npos) << "round " << round << "\n"
                                                              << makefile;
    };
    expectWhole(ReadFile(project_ + "/mox/Makefile"), -1);
    constexpr int kRounds = 20;
    constexpr int kBuilds = 3;
    for (int round = 0; round < kRounds; ++round) {
        std::filesystem::remove(project_ + "/mox/Makefile");
        std::filesystem::remove(project_ + "/mox/demo.exe");
        std::vector<std::unique_ptr<platform::Process>> builds;
        for (int k = 0; k < kBuilds; ++k)
            builds.push_back(StartScrib({"--make", "demo"}, std::to_string(k)));
        for (int k = 0; k < kBuilds; ++k) {
            const Run run = Finish(builds[static_cast<std::size_t>(k)], std::to_string(k));
            ASSERT_EQ(run.exitCode, 0) << "round " << round << "\n"
                                       << run.output << Errors(std::to_string(k));
        }
        expectWhole(ReadFile(project_ + "/mox/Makefile"), round);
        ASSERT_TRUE(IsPeExecutable(ReadFile(project_ + "/mox/demo.exe"))) << "round " << round;
    }
}

// Sources whose names make or the shell would read as something else, in a
// directory with a blank, build with the real tools, and nothing in a name runs.
TEST_F(HeadlessEndToEndTest, UnusualFileNamesBuildAndNothingInThemRuns) {
    const std::vector<std::string> names = {
        "with blank.c", "semi;colon.c",  "per%cent.c",        "#hash.c",
        "-d.c",         "q`id>PWNED`.c", "a$(touch PWNED).c", "it's \"quoted\".c"};
    const std::string directory = work_.file("odd demo;#%");
    std::filesystem::create_directory(directory);
    std::string prj = "Scrib project file. Do NOT edit\r\nSOFTWARE\\mox\\Scrib\\odd\r\n"
                      "ProjectPath\t/old/odd\r\nSourcesDir\t/old/odd\r\nMakeDir\t/old/odd/mox\r\n"
                      "CompilerFlags\t136\r\nPrjFiles\t" +
                      std::to_string(names.size() + 1) + "\r\n";
    std::string main = "#include <stdio.h>\r\n";
    std::string calls;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string function = "f" + std::to_string(i + 1);
        WriteFile(directory + "/" + names[i],
                  "int " + function + "(void) { return " + std::to_string(i + 1) + "; }\r\n");
        main += "int " + function + "(void);\r\n";
        calls += " + " + function + "()";
        prj += "File" + std::to_string(i + 1) + "\t" + names[i] + "\r\n";
    }
    WriteFile(directory + "/main.c", main + "int main(void)\r\n{\r\n    printf(\"%d\\n\", 0" +
                                         calls + ");\r\n    return 0;\r\n}\r\n");
    prj += "File" + std::to_string(names.size() + 1) + "\tmain.c\r\n";
    WriteFile(directory + "/odd.prj", prj);

    const Run build = Scrib({"--make", directory + "/odd.prj"});
    ASSERT_EQ(build.exitCode, 0) << build.output << Errors();
    EXPECT_NE(build.output.find("odd.exe built sucessfully."), std::string::npos) << build.output;
    for (const std::string& place : {work_.path().string(), directory, directory + "/mox"})
        EXPECT_FALSE(std::filesystem::exists(place + "/PWNED")) << place;

    platform::ProcessOptions options;
    options.output = platform::StreamSpec::file(work_.file("run.txt"));
    EXPECT_EQ(platform::RunProcess(
                  platform::JoinCommandLine({root_ + "/bin/winrun", directory + "/mox/odd.exe"}),
                  options),
              0);
    EXPECT_EQ(ReadFile(work_.file("run.txt")).substr(0, 2), "36");
}

// A damaged project file is refused with the file and the line; a damaged
// settings file is told about, as the IDE tells it, before the run goes on.
TEST_F(HeadlessEndToEndTest, DamagedInputIsNamedOnStandardError) {
    const std::string start = "Scrib project file. Do NOT edit\r\nSOFTWARE\\mox\\Scrib\\bad\r\n"
                              "ProjectPath\t/old/bad\r\n";
    const std::string file = project_ + "/bad.prj";
    const std::pair<std::string, std::string> cases[] = {
        {start + "PrjFiles\t-5\r\nFile1\tmain.c\r\n",
         "Line 4 of " + file + ": PrjFiles must be a count of entries (0 or more):\nPrjFiles\t-5"},
        {start + "PrjFiles\tfour\r\nFile1\tmain.c\r\n",
         "Line 4 of " + file +
             ": PrjFiles must be a count of entries (0 or more):\nPrjFiles\tfour"},
        {start + "PrjFiles\t2\r\n",
         "Line 4 of " + file + ": PrjFiles counts 2 entries, but the file has no value File1"},
    };
    for (const auto& [text, message] : cases) {
        WriteFile(file, text);
        EXPECT_EQ(Scrib({"--make", file}).exitCode, 1) << text;
        EXPECT_NE(Errors().find(message), std::string::npos) << Errors();
    }

    WriteFile(work_.file("registry.db"), std::string(4096, 'x'));
    EXPECT_EQ(Scrib({"--make", "demo"}).exitCode, 1);
    EXPECT_NE(Errors().find("The settings file " + work_.file("registry.db") + " cannot be used ("),
              std::string::npos)
        << Errors();
    EXPECT_EQ(ReadFile(work_.file("registry.db")), std::string(4096, 'x'));
}

} // namespace
} // namespace scrib
