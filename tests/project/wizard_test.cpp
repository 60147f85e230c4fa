/*
 * Tests the project wizard from both sides: parsing the answer text that lists a project name and
 * files, RunWizard running an external wizard.exe and reading its answer file, and the wizard
 * program's argument parsing and skeleton generation. The WizardProgramFilesTest feeds the
 * skeleton's answer file back through ParseWizardAnswer, so both sides must agree on the format.
 */
#include "project/wizard.h"
#include "tests/project/project_fixture.h"
#include "toolchain/wizard/skeleton.h"

namespace scrib {
namespace {

TEST(ParseWizardAnswerTest, NameThenUpToTwoFiles) {
    struct Case {
        std::string text;
        std::string name;
        std::vector<std::string> files;
    };
    // The first line gives the name and later lines give at most two files. Paths inside the given
    // directory become relative and others stay absolute. A line without a colon, or a last line
    // without a line end, ends the list, and the name keeps any colons after the first.
    const Case cases[] = {
        {"Project:demo\r\nSource:/p/demo.c\r\nResource:/p/demo.rc\r\nExtra:/p/x.c\r\n",
         "demo",
         {"demo.c", "demo.rc"}},
        {"Project:demo\n", "demo", {}},
        {"Project:demo\nSource:/other/demo.c\n", "demo", {"/other/demo.c"}},
        {"Project:demo\nno colon here\nSource:/p/a.c\n", "demo", {}},
        {"Project:demo\nSource:/p/a.c", "demo", {}}, // a last line needs its line end
        {"Project:a:b\n", "a:b", {}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        const WizardAnswer answer = ParseWizardAnswer(c.text, "/p");
        EXPECT_EQ(answer.projectName, c.name) << c.text;
        EXPECT_EQ(answer.files, c.files) << c.text;
    }
}

using WizardTest = ProjectTest;

TEST_F(WizardTest, RunsTheRootsWizardAndTakesItsFiles) {
    // The script pulls /out and /prjpath from its arguments, records all of them, writes a
    // two-line answer and exits with 1.
    WriteTool("wizard.exe", R"(for a in "$@"; do
  case "$a" in /out:*) out="${a#/out:}";; /prjpath:*) dir="${a#/prjpath:}";; esac
done
echo "$@" > )" + WorkFile("arguments") +
                                R"(
printf 'Project:demo\r\nSource:%s/demo.c\r\n' "$dir" > "$out"
exit 1
)");
    Project project;
    project.name = "demo";
    project.projectPath = WorkFile("my project");
    project.compilerFlags = CompilerFlags::ConsoleApplication;
    // RunWizard returns the tool's exit code and adds the answer's file relative to the project
    // path.
    EXPECT_EQ(RunWizard(project), 1);
    EXPECT_EQ(project.files, std::vector<std::string>{"demo.c"});
    const std::string arguments = testing_support::ReadFile(WorkFile("arguments"));
    // The project path is passed with its space intact, and ConsoleApplication adds /console as
    // the last argument.
    EXPECT_NE(arguments.find("/prjname:demo /prjpath:" + WorkFile("my project") + " /out:"),
              std::string::npos)
        << arguments;
    EXPECT_TRUE(arguments.ends_with("/console\n")) << arguments;
    // Only the recorded arguments file remains, so the answer file was removed after reading.
    for (const auto& entry : std::filesystem::directory_iterator(Work()))
        EXPECT_EQ(entry.path().filename(), "arguments") << "the answer file is deleted";
}

TEST_F(WizardTest, CancelledWizardAddsNothing) {
    WriteTool("wizard.exe", "exit 0\n");
    Project project;
    project.name = "demo";
    // An exit code of 0 with no answer file adds no files and shows no message.
    EXPECT_EQ(RunWizard(project), 0);
    EXPECT_TRUE(project.files.empty());
    EXPECT_TRUE(script.shown().empty());
}

} // namespace
} // namespace scrib

namespace scrib {
namespace {

TEST(WizardProgramTest, ArgumentsOfTheIdesCommandLine) {
    std::string error;
    // /scrib:42 is accepted without affecting the request, /dll selects the Dll kind, and accept
    // stays false when it is not given.
    const auto request = wizard::ParseWizardArguments(
        {"/scrib:42", "/prjname:demo", "/prjpath:/p/my dir", "/out:/p/answer", "/dll"}, error);
    ASSERT_TRUE(request.has_value()) << error;
    EXPECT_EQ(request->projectName, "demo");
    EXPECT_EQ(request->projectPath, "/p/my dir");
    EXPECT_EQ(request->answerFile, "/p/answer");
    EXPECT_EQ(request->kind, wizard::ProgramKind::Dll);
    EXPECT_FALSE(request->accept);

    // A missing /out or an unknown option gives no request and sets the error text.
    EXPECT_EQ(wizard::ParseWizardArguments({"/prjname:a", "/prjpath:/p"}, error), std::nullopt);
    EXPECT_EQ(error, "missing /out");
    EXPECT_EQ(
        wizard::ParseWizardArguments({"/prjname:a", "/prjpath:/p", "/out:x", "/pascal"}, error),
        std::nullopt);
    EXPECT_EQ(error, "unknown option /pascal");
}

using WizardProgramFilesTest = ProjectTest;

TEST_F(WizardProgramFilesTest, AnswerNamesTheSkeletonAndKeepsExistingFiles) {
    const std::string directory = WorkFile("app");
    std::filesystem::create_directory(directory);
    testing_support::WriteFile(directory + "/app.c", "mine");
    wizard::WizardRequest request{"app", directory, WorkFile("answer"),
                                  wizard::ProgramKind::Windows, true};
    std::string error;
    // An existing app.c is left untouched while app.rc is written, with a menu named after the
    // project and CRLF line ends.
    ASSERT_TRUE(wizard::WriteSkeleton(request, error)) << error;
    EXPECT_EQ(testing_support::ReadFile(directory + "/app.c"), "mine");
    const std::string resources = testing_support::ReadFile(directory + "/app.rc");
    EXPECT_NE(resources.find("appMenu MENU\r\n"), std::string::npos) << resources;

    const WizardAnswer answer =
        ParseWizardAnswer(testing_support::ReadFile(WorkFile("answer")), directory);
    EXPECT_EQ(answer.projectName, "app");
    EXPECT_EQ(answer.files, (std::vector<std::string>{"app.c", "app.rc"}));

    request.kind = wizard::ProgramKind::Console;
    request.projectName = "2nd-try";
    // A console program gets a single source file named after the project.
    const auto files = wizard::MakeSkeleton(request);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].path, directory + "/2nd-try.c");
}

} // namespace
} // namespace scrib
