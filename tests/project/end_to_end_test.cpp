// A console project of two C files built with the real tools of the compiler
// root by the scrib program itself, without windows.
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

    // The scrib program of the compiler root with a registry of this test's own.
    Run Scrib(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {root_ + "/bin/scrib"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        platform::ProcessOptions options;
        options.workingDirectory = work_.path().string();
        options.output = platform::StreamSpec::file(work_.file("out.txt"));
        options.error = platform::StreamSpec::file(work_.file("err.txt"));
        options.environment = {{"SCRIB_REGISTRY", work_.file("registry.db")}};
        auto process = platform::Process::start(argv, options);
        EXPECT_TRUE(process);
        if (!process)
            return {-1, {}};
        process->wait();
        return {process->exitCode(), ReadFile(work_.file("out.txt"))};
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
    EXPECT_NE(ReadFile(project_ + "/mox/Makefile").find("\tmain.obj \\\r\n\tutil.obj\r\n"),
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

} // namespace
} // namespace scrib
