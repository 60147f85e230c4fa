/*
 * Checks the makefile that GenerateMakefile writes into the project's make directory, and what it
 * shows on the way. Each test builds a Project with BaseProject, generates, then compares the
 * CR-stripped text of Src()/mox/Makefile with an expected text whose {root} and {src} placeholders
 * Expand fills in. The script records errors, messages and yes/no answers, so shown texts and
 * answers can be checked and chosen. Shell scripts written with WriteTool act as the compiler and
 * linker. One test runs the real make on the result, so every generated rule must also work.
 */
#include "platform/process.h"
#include "project/build/build_state.h"
#include "project/makefile/file_kind.h"
#include "project/makefile/makefile_generator.h"
#include "project/project_paths.h"
#include "tests/project/project_fixture.h"
#include "tests/support/file_size_limit.h"

namespace scrib {
namespace {

using Kind = platform::ScriptedUi::Kind;

// Lists one header beside each source, as the real compiler lists the headers it reads.
constexpr const char* kDependencyLister =
    R"sh(for a in "$@"; do case "$a" in -Fo*) out="${a#-Fo}";; esac; src="$a"; done
printf '%s/common.h\r\n' "$(dirname "$src")" > "$out"
)sh";

// Fixture shared by every test here: the compiler tool and the make directory that BaseProject
// points at are in place before each test body runs.
class MakefileTest : public ProjectTest {
protected:
    MakefileTest() {
        WriteTool("mox.exe", kDependencyLister);
        // BaseProject uses Src()/mox as the make directory; without it, generation would first ask
        // whether to create it.
        std::filesystem::create_directories(Src() + "/mox");
    }

    std::string Src() const { return WorkFile("src"); }

    // These defaults yield the first table case: DebugInfo gives " -g2" in CFLAGS and
    // ConsoleApplication gives "-subsystem console". Relative files are created empty under Src()
    // so the scanner finds them. Names starting with '/' are left alone, so /abs/Main.C gets an
    // empty dependency list.
    Project BaseProject(std::string name, std::vector<std::string> files) {
        Project project;
        project.name = std::move(name);
        project.files = std::move(files);
        project.projectPath = Src();
        project.sourcesDir = Src();
        project.includes = Root() + "/include";
        project.make = MakeSettings{Root() + "/bin/make.exe", "", Src() + "/mox"};
        project.compilerFlags = CompilerFlags::DebugInfo | CompilerFlags::ConsoleApplication;
        for (const std::string& file : project.files)
            if (!file.starts_with('/'))
                testing_support::WriteFile(Src() + "/" + file, "");
        return project;
    }

    // The makefile with LF line ends; every line of the file must end in CR LF.
    std::string Makefile() const {
        // Each LF must follow a CR, or the EXPECT fails at that byte offset. Every CR is then
        // dropped, so expected texts are written with plain LF.
        const std::string bytes = testing_support::ReadFile(Src() + "/mox/Makefile");
        std::string text;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n') {
                EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "line end at " << i;
            }
            if (bytes[i] != '\r')
                text += bytes[i];
        }
        return text;
    }

    // Replaces every {root} with Root() and every {src} with Src(); for example "{src}/main.c"
    // becomes Src() + "/main.c".
    std::string Expand(std::string text) const {
        for (auto [placeholder, value] :
             {std::pair<std::string, std::string>{"{root}", Root()}, {"{src}", Src()}})
            for (auto at = text.find(placeholder); at != std::string::npos;
                 at = text.find(placeholder, at))
                text.replace(at, placeholder.size(), value);
        return text;
    }
};

// One generation: configure runs after BaseProject. messages holds the errors first, then the
// Message texts, in the order shown.
struct MakefileCase {
    std::string what;
    std::function<void(Project&)> configure;
    std::vector<std::string> files;
    std::string expected;
    std::vector<std::string> messages;
};

// Each case starts from BaseProject("foo", files), so every expected text names project foo and,
// unless outputName is set, a target foo.exe, foo.dll or foo.lib.
TEST_F(MakefileTest, GeneratedTextsForATableOfProjects) {
    const MakefileCase cases[] = {
        {"console application of two sources",
         [](Project&) {},
         {"main.c", "util.c"},
         R"(# Scrib Makefile for project foo
CFLAGS=-I{root}/include  -g2 
CC={root}/bin/mox.exe
LINKER={root}/bin/moxlnk.exe
OBJS=\
	main.obj \
	util.obj

LIBS=

foo.exe:	$(OBJS) Makefile
	$(LINKER)  -subsystem console -o foo.exe $(OBJS) $(LIBS)

# Build main.c
MAIN_C=\
	{src}/common.h\

main.obj: $(MAIN_C) {src}/main.c
	$(CC) -c $(CFLAGS) {src}/main.c

# Build util.c
UTIL_C=\
	{src}/common.h\

util.obj: $(UTIL_C) {src}/util.c
	$(CC) -c $(CFLAGS) {src}/util.c

)",
         {}},
        {"dll with a resource script and a definition file last",
         [this](Project& p) {
             // This flag set produces the CFLAGS tail " -O  -g3  -A  -Zp1 " and the -dll link.
             // c.def appears nowhere in the expected text, and OBJS ends in "b.res \" followed by
             // a blank line.
             p.compilerFlags = CompilerFlags::DynamicLibrary | CompilerFlags::Optimise |
                               CompilerFlags::AllWarnings | CompilerFlags::Align1 |
                               CompilerFlags::StackTrace | CompilerFlags::DebugInfo;
             // Includes separated by ';' become one -I each, and they reach the mrc line of the
             // resource script too.
             p.includes += ";" + Src() + "/inc";
             // The separators ';' here, ',' for "X,Y" and a blank for "ONE TWO" all split defines
             // into separate -D options.
             p.defines = "A;B=2";
             p.libraries = "extra.lib";
         },
         {"a.c", "b.rc", "c.def"},
         R"(# Scrib Makefile for project foo
CFLAGS=-I{root}/include -I{src}/inc -DA -DB=2  -O  -g3  -A  -Zp1 
CC={root}/bin/mox.exe
LINKER={root}/bin/moxlnk.exe
OBJS=\
	a.obj \
	b.res \

LIBS=extra.lib

foo.dll:	$(OBJS) Makefile
	$(LINKER)  -dll -o foo.dll $(OBJS) $(LIBS)

# Build a.c
A_C=\
	{src}/common.h\

a.obj: $(A_C) {src}/a.c
	$(CC) -c $(CFLAGS) {src}/a.c

# Build b.res
B_RC=\
	{src}/common.h\

b.res:	$(B_RC) {src}/b.rc
	mrc -I{src} -I{root}/include -I{src}/inc  {src}/b.rc

)",
         {}},
        {"dll with its own entry and every link option",
         [](Project& p) {
             p.compilerFlags = CompilerFlags::DynamicLibrary | CompilerFlags::NoDebugInfoLinked |
                               CompilerFlags::MapFile | CompilerFlags::NoUnderscores |
                               CompilerFlags::StackTraceLines | CompilerFlags::StackTrace |
                               CompilerFlags::DebugInfo | CompilerFlags::BrowseInfo |
                               CompilerFlags::AssemblerOutput | CompilerFlags::Align16 |
                               CompilerFlags::IntermediateFile | CompilerFlags::PentiumPro;
             // The entry name goes to the linker as "-entry DllMain".
             p.dllEntry = "DllMain";
             p.linkerArgs = "-L/opt/lib";
             p.defines = "X,Y";
             // An absolute output name becomes the target and the -o argument as it stands, and
             // the map file takes its name with .map: /out/Foo.map.
             p.outputName = "/out/Foo.dll";
         },
         {"/abs/Main.C"},
         R"(# Scrib Makefile for project foo
CFLAGS=-I{root}/include -DX -DY  -x  -g4  -S  -Zp16  -z  -p6
CC={root}/bin/mox.exe
LINKER={root}/bin/moxlnk.exe
OBJS=\
	Main.obj

LIBS=

/out/Foo.dll:	$(OBJS) Makefile
	$(LINKER)  -s -dll -entry DllMain -map /out/Foo.map -L/opt/lib -nounderscores -o /out/Foo.dll $(OBJS) $(LIBS)

# Build Main.C
MAIN_C=\

Main.obj: $(MAIN_C) /abs/Main.C
	$(CC) -c $(CFLAGS) /abs/Main.C

)",
         {}},
        {"static library with assembler",
         [](Project& p) {
             // A static library is made by {root}/bin/moxlib /OUT:foo.lib instead of $(LINKER).
             // The .asm source gets a rule with no dependency list and no "# Build" header.
             p.compilerFlags = CompilerFlags::StaticLibrary | CompilerFlags::Align4;
             p.defines = "ONE TWO";
         },
         {"x.c", "y.asm"},
         R"(# Scrib Makefile for project foo
CFLAGS=-I{root}/include -DONE -DTWO  -Zp4 
CC={root}/bin/mox.exe
LINKER={root}/bin/moxlnk.exe
OBJS=\
	x.obj \
	y.obj

LIBS=

foo.lib:	$(OBJS) Makefile
	{root}/bin/moxlib /OUT:foo.lib $(OBJS)

# Build x.c
X_C=\
	{src}/common.h\

x.obj: $(X_C) {src}/x.c
	$(CC) -c $(CFLAGS) {src}/x.c

y.obj: {src}/y.asm
	$(CC) -c $(CFLAGS) {src}/y.asm

)",
         {}},
        {"fortran source",
         [](Project& p) {
             p.fortranFlags = 0x41;
             p.libraries = "{root}/lib/m.lib";
         },
         {"calc.f", "main.c"},
         R"(# Scrib Makefile for project foo
CFLAGS=-I{root}/include  -g2 
CC={root}/bin/mox.exe
LINKER={root}/bin/moxlnk.exe
OBJS=\
	calc.obj \
	main.obj

FFLAGS= -u -g

LIBS=m.lib libf77.lib

foo.exe:	$(OBJS) Makefile
	$(LINKER)  -subsystem console -o foo.exe $(OBJS) $(LIBS)

calc.obj: {src}/calc.f
	$(F2C) $(FFLAGS) {src}/calc.f

# Build main.c
MAIN_C=\
	{src}/common.h\

main.obj: $(MAIN_C) {src}/main.c
	$(CC) -c $(CFLAGS) {src}/main.c

)",
         {}},
        {"windows application with one compiled resource, a processor and files without rules",
         [](Project& p) {
             p.compilerFlags = CompilerFlags::WindowsApplication;
             // app.res enters OBJS with its source path and extra.obj as it stands, while defs.h
             // appears nowhere. more.rc is ignored with a message, because resources are already
             // defined. The processor's rule follows the win.c rule with no blank line between
             // them.
             p.fileProcessors = {{"grammar.y", "bison -o grammar.c grammar.y", "grammar.c"}};
         },
         {"win.c", "app.res", "more.rc", "defs.h", "extra.obj", "grammar.y"},
         R"(# Scrib Makefile for project foo
CFLAGS=-I{root}/include 
CC={root}/bin/mox.exe
LINKER={root}/bin/moxlnk.exe
OBJS=\
	win.obj \
	{src}/app.res \
	extra.obj \

LIBS=

foo.exe:	$(OBJS) Makefile
	$(LINKER)  -subsystem windows -o foo.exe $(OBJS) $(LIBS)

# Build win.c
WIN_C=\
	{src}/common.h\

win.obj: $(WIN_C) {src}/win.c
	$(CC) -c $(CFLAGS) {src}/win.c
grammar.c:	grammar.y
	bison -o grammar.c grammar.y

)",
         {"You have already defined resources for this project.\nmore.rc will be ignored"}},
        {"windows application without resources",
         [](Project& p) { p.compilerFlags = CompilerFlags::WindowsApplication; },
         {"win.c"},
         R"(# Scrib Makefile for project foo
CFLAGS=-I{root}/include 
CC={root}/bin/mox.exe
LINKER={root}/bin/moxlnk.exe
OBJS=\
	win.obj

LIBS=

foo.exe:	$(OBJS) Makefile
	$(LINKER)  -subsystem windows -o foo.exe $(OBJS) $(LIBS)

# Build win.c
WIN_C=\
	{src}/common.h\

win.obj: $(WIN_C) {src}/win.c
	$(CC) -c $(CFLAGS) {src}/win.c

)",
         {"Windows program but no resources defined?"}},
    };
    // script.clear() keeps one case's messages out of the next case's check.
    for (const MakefileCase& c : cases) {
        script.clear();
        Project project = BaseProject("foo", c.files);
        c.configure(project);
        // Only libraries is expanded on the Project; every other placeholder is expanded in the
        // expected text alone.
        project.libraries = Expand(project.libraries);
        ASSERT_TRUE(GenerateMakefile(project)) << c.what;
        EXPECT_EQ(Makefile(), Expand(c.expected)) << c.what;
        std::vector<std::string> messages = script.errors();
        for (const std::string& text : script.texts(Kind::Message))
            messages.push_back(text);
        EXPECT_EQ(messages, c.messages) << c.what;
        // Generation always leaves the build state Idle, whether a message was shown or not.
        EXPECT_EQ(buildState(), BuildState::Idle);
    }
}

TEST_F(MakefileTest, FortranLibraryIsAddedOnce) {
    Project project = BaseProject("foo", {"calc.f"});
    ASSERT_TRUE(GenerateMakefile(project));
    ASSERT_TRUE(GenerateMakefile(project));
    EXPECT_EQ(project.libraries, "libf77.lib");
}

// Blank fields are filled before writing: includes from the compiler root, sourcesDir from
// projectPath, outputName from the name plus ".exe", and errorFile as <make dir>/<name>.err.
TEST_F(MakefileTest, DefaultsAreCompletedFirst) {
    Project project = BaseProject("demo", {"main.c"});
    project.includes.clear();
    project.outputName.clear();
    project.errorFile.clear();
    project.sourcesDir.clear();
    ASSERT_TRUE(GenerateMakefile(project));
    EXPECT_EQ(project.includes, Root() + "/include");
    EXPECT_EQ(project.sourcesDir, Src());
    EXPECT_EQ(project.outputName, "demo.exe");
    EXPECT_EQ(project.errorFile, Src() + "/mox/demo.err");
}

// A Makefile whose first line is not the "# Scrib Makefile" header counts as written by hand. It
// is renamed over the existing Makefile.old, replacing "older", and any editor open on it is
// closed.
TEST_F(MakefileTest, HandWrittenMakefileIsKept) {
    testing_support::WriteFile(Src() + "/mox/Makefile", "all:\n\techo mine\n");
    testing_support::WriteFile(Src() + "/mox/Makefile.old", "older");
    Project project = BaseProject("foo", {"main.c"});
    ASSERT_TRUE(GenerateMakefile(project));
    EXPECT_EQ(testing_support::ReadFile(Src() + "/mox/Makefile.old"), "all:\n\techo mine\n");
    EXPECT_EQ(script.texts(Kind::Message),
              std::vector<std::string>{Src() + "/mox/Makefile renamed to " + Src() +
                                       "/mox/Makefile.old"});
    EXPECT_TRUE(Makefile().starts_with("# Scrib Makefile for project foo\n"));
    EXPECT_EQ(host.closedEditors, std::vector<std::string>{Src() + "/mox/Makefile"});

    // The file now starts with the header, so the second generation replaces it without a message.
    script.clear();
    ASSERT_TRUE(GenerateMakefile(project));
    EXPECT_TRUE(script.shown().empty()) << "our own makefile is simply replaced";
}

// The first attempt has no processor dialog hook: it fails, leaves the old makefile byte for byte
// and returns to Idle.
TEST_F(MakefileTest, UnknownFileTypeNeedsAProcessor) {
    Project project = BaseProject("foo", {"main.c", "x.pas"});
    testing_support::WriteFile(Src() + "/mox/Makefile", "# Scrib Makefile before\n");

    EXPECT_FALSE(GenerateMakefile(project));
    EXPECT_EQ(script.texts(Kind::Message),
              std::vector<std::string>{"I do not know how to handle x.pas\nPlease define how it "
                                       "should be handled in the makefile"});
    EXPECT_EQ(script.errors(), std::vector<std::string>{"Cannot generate the makefile"});
    EXPECT_EQ(testing_support::ReadFile(Src() + "/mox/Makefile"), "# Scrib Makefile before\n")
        << "an abandoned generation leaves the old makefile";
    EXPECT_EQ(buildState(), BuildState::Idle);

    std::string asked;
    // The hook receives the processor with inputFile filled in; returning true keeps it in
    // project.fileProcessors and writes its rule last.
    dialogs.fileProcessor = [&](FileProcessor& processor) {
        asked = processor.inputFile;
        processor.commandLine = "p2c x.pas";
        processor.outputFile = "x.c";
        return true;
    };
    script.clear();
    ASSERT_TRUE(GenerateMakefile(project));
    EXPECT_EQ(asked, "x.pas");
    EXPECT_EQ(project.fileProcessors, (std::vector<FileProcessor>{{"x.pas", "p2c x.pas", "x.c"}}));
    EXPECT_TRUE(Makefile().ends_with("x.c:\tx.pas\n\tp2c x.pas\n\n"));
}

// A compiler that exits with 3 fails the scan. The makefile is still written, with an empty
// dependency list for each failed source.
TEST_F(MakefileTest, FailingCompilerIsReportedOnce) {
    WriteTool("mox.exe", "exit 3\n");
    Project project = BaseProject("foo", {"a.c", "b.c"});
    ASSERT_TRUE(GenerateMakefile(project));
    // The scratch file lies in a directory of this generation's own.
    ASSERT_EQ(script.errors().size(), 1u);
    // The middle of the scratch path is left unchecked; only its prefix and its file name are
    // fixed.
    const std::string error = script.errors().front();
    EXPECT_TRUE(error.starts_with("Impossible to execute\n" + Root() + "/bin/mox.exe -M -Fo/"))
        << error;
    EXPECT_TRUE(error.ends_with("/$x8856455.723 -I" + Root() + "/include  " + Src() +
                                "/a.c\nto find out the dependencies.\nError code 3"))
        << error;
    // b.c's list is empty too, yet only one error was shown, for a.c.
    EXPECT_NE(Makefile().find("B_C=\\\n\nb.obj"), std::string::npos);
}

// Paths reach the compiler as single arguments, whatever blanks they hold.
TEST_F(MakefileTest, DependencyCommandKeepsEachPathOneArgument) {
    // The second include entry carries " -Fo<victim>". Split at blanks, the lister would write its
    // output into the victim file, so an untouched victim proves the entry stayed one argument.
    const std::string victim = WorkFile("victim");
    testing_support::WriteFile(victim, "untouched");
    Project project = BaseProject("foo", {});
    project.sourcesDir = Src() + "/with blank";
    std::filesystem::create_directory(project.sourcesDir);
    testing_support::WriteFile(project.sourcesDir + "/a.c", "");
    project.files = {"a.c"};
    project.includes = Root() + "/include;inc -Fo" + victim;
    ASSERT_TRUE(GenerateMakefile(project));
    EXPECT_TRUE(script.errors().empty());
    EXPECT_NE(Makefile().find("A_C=\\\n\t" + Src() + "/with\\ blank/common.h\\\n"),
              std::string::npos)
        << Makefile();
    EXPECT_EQ(testing_support::ReadFile(victim), "untouched");
}

// Stand-ins for the compiler and the linker that do what make asks of them:
// the compiler lists a header beside the source and writes the object into the
// current directory; the linker checks that every object it is given exists and
// writes its arguments, one a line, beside the program.
constexpr const char* kCompilingTool =
    R"sh(for a in "$@"; do case "$a" in -Fo*) out="${a#-Fo}";; -c) compile=1;; *) src="$a";; esac; done
if [ -n "$compile" ]; then obj=$(basename -- "$src"); : > "./${obj%.*}.obj"; exit; fi
printf '%s/odd #;%%:*header.h\r\n' "$(dirname -- "$src")" > "$out"
)sh";
// The linker script takes the argument after -o as its output, fails if any .obj argument is not
// an existing file, and writes <output>.arguments before an empty <output>.
constexpr const char* kLinkingTool =
    R"sh(for a in "$@"; do
  case "$a" in *.obj) [ -f "$a" ] || { echo "no object $a" >&2; exit 1; };; esac
  [ "$prev" = -o ] && out="$a"; prev="$a"
done
printf '%s\n' "$@" > "$out.arguments" && : > "$out"
)sh";

// Names that make or the shell would read as something else: each is either
// built as the file it names or refused, and nothing in a name ever runs.
TEST_F(MakefileTest, UnusualAndHostileNamesBuildOrAreRefused) {
    // Both tools are replaced so that the real make can run every compile and the link.
    WriteTool("mox.exe", kCompilingTool);
    WriteTool("moxlnk.exe", kLinkingTool);
    const std::vector<std::string> built = {
        "plain.c",
        "with blank.c",
        "semi;colon.c",
        "per%cent.c",
        "#hash.c",
        "mid#hash.c",
        "-d.c",
        "co:lon.c",
        "star*.c",
        "[x].c",
        "q`id>PWNED`.c",
        "a$(touch PWNED).c",
        "$(shell touch PWNED).c",
        "x;touch PWNED;.c",
        "it's \"q\".c",
        "a|touch PWNED.c",
        "a&touch PWNED&.c",
        "~tilde.c",
        "$HOME.c",
        "{a,b}.c",
        "a<b>PWNED.c",
        "$$.c",
        "sum+x@1,2^!.c",
        "high\x80"
        "byte.c",
    };
    // The sources and make directories hold characters that the shell or make treat specially, so
    // paths are tested as well as file names.
    const std::string sources = Src() + "/src dir;#%$(touch PWNED)";
    const std::string makeDir = Src() + "/make dir `touch PWNED`";
    std::filesystem::create_directories(sources);
    std::filesystem::create_directories(makeDir);
    // The compiler tool lists this header for every source; it must exist, or make would stop for
    // want of a rule to make it.
    testing_support::WriteFile(sources + "/odd #;%:*header.h", "");
    Project project = BaseProject("demo", {});
    project.sourcesDir = sources;
    project.includes = Root() + "/include;" + sources + "/inc #1";
    project.make->makeDir = makeDir;
    project.outputName = "out put;#$(touch PWNED).exe";
    project.libraries = "extra.lib  'q'.lib";
    project.compilerFlags |= CompilerFlags::MapFile;
    for (const std::string& name : built) {
        project.files.push_back(name);
        testing_support::WriteFile(sources + "/" + name, "");
    }
    ASSERT_TRUE(GenerateMakefile(project)) << script.errors().front();

    platform::ProcessOptions options;
    options.workingDirectory = makeDir;
    options.output = platform::StreamSpec::file(WorkFile("make.txt"));
    options.errorToOutput = true;
    // make runs in the make directory with stderr merged into make.txt, so a failure prints make's
    // own reasons.
    ASSERT_EQ(platform::RunProcess("make", options), 0)
        << testing_support::ReadFile(WorkFile("make.txt"));
    for (const std::string& name : built)
        EXPECT_TRUE(IsFile(makeDir + "/" + ObjectName(name))) << name;
    const std::string arguments =
        testing_support::ReadFile(makeDir + "/out put;#$(touch PWNED).exe.arguments");
    // "-d.c" reaches the linker as ./-d.obj, so it cannot be read as an option.
    EXPECT_NE(arguments.find("\n./-d.obj\n"), std::string::npos) << arguments;
    EXPECT_NE(arguments.find("\nq`id>PWNED`.obj\n"), std::string::npos) << arguments;
    EXPECT_NE(arguments.find("\nout put;#$(touch PWNED).map\n"), std::string::npos) << arguments;
    EXPECT_NE(arguments.find("\n'q'.lib\n"), std::string::npos) << arguments;
    // make -q exits with 0 only when every target is up to date.
    EXPECT_EQ(platform::RunProcess("make -q", options), 0)
        << "every target names its own file, so nothing is out of date";
    // A PWNED file in any of these directories would mean some part of a name was run by the
    // shell.
    for (const std::string& directory : {CurrentDirectory(), Work(), Src(), sources, makeDir})
        EXPECT_FALSE(PathExists(directory + "/PWNED")) << directory;

    // Newline, backslash, '=' and tab cannot be written as make names; each refusal names the full
    // path and leaves the state Idle.
    for (const std::string refused : {"new\nline.c", "back\\slash.c", "a=b.c", "tab\t.c"}) {
        script.clear();
        Project single = BaseProject("demo", {refused});
        EXPECT_FALSE(GenerateMakefile(single)) << refused;
        EXPECT_EQ(script.errors(),
                  std::vector<std::string>{"Cannot generate the makefile: make cannot name\n" +
                                           Src() + "/" + refused +
                                           "\n(a name with a control character, a backslash or "
                                           "'=')"});
        EXPECT_EQ(buildState(), BuildState::Idle);
    }
}

// Answering No fails without writing anything; answering Yes creates both levels, deep and out,
// and then writes the makefile.
TEST_F(MakefileTest, MissingMakeDirectoryIsOfferedForCreation) {
    Project project = BaseProject("foo", {"a.c"});
    project.make->makeDir = Src() + "/deep/out";
    script.answerNo();
    EXPECT_FALSE(GenerateMakefile(project));
    EXPECT_EQ(
        script.texts(Kind::YesNo),
        std::vector<std::string>{"Directory " + Src() + "/deep/out does not exist. Create it?"});
    EXPECT_EQ(buildState(), BuildState::Idle);
    script.answerYes();
    EXPECT_TRUE(GenerateMakefile(project));
    EXPECT_TRUE(IsFile(Src() + "/deep/out/Makefile"));

    script.clear();
    // A make directory that is an existing file is an error, and no question is asked.
    project.make->makeDir = Src() + "/a.c";
    EXPECT_FALSE(GenerateMakefile(project));
    EXPECT_TRUE(script.texts(Kind::YesNo).empty());
    EXPECT_EQ(script.errors(), std::vector<std::string>{"The make directory " + Src() +
                                                        "/a.c is a file, not a directory"});
}

TEST_F(MakefileTest, UnwritableMakefileFailsCleanly) {
    // With no sources the scanner never runs, so the 16-byte size limit is first met by the
    // makefile write itself.
    Project project = BaseProject("foo", {});
    testing_support::WriteFile(Src() + "/mox/Makefile", "# Scrib Makefile before\n");
    {
        // The new makefile cannot be written beyond its first bytes (no source to
        // scan: the scanner would meet the limit first).
        const testing_support::ScopedFileSizeLimit limit(16);
        // The limit holds only inside this block; the checks after it read the file without it.
        EXPECT_FALSE(GenerateMakefile(project));
    }
    EXPECT_EQ(script.errors(), std::vector<std::string>{"Impossible to open\n" + Src() +
                                                        "/mox/Makefile\nfor writing"});
    // After the failed write, the previous makefile still holds its old contents.
    EXPECT_EQ(testing_support::ReadFile(Src() + "/mox/Makefile"), "# Scrib Makefile before\n");
}

} // namespace
} // namespace scrib
