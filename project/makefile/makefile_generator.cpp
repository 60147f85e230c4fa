/*
 * Writes the project's makefile in one pass through a Generator. run fills missing defaults, makes
 * sure the make directory exists, checks that every name can go into a makefile and moves a
 * hand-written Makefile aside. It then builds the whole text in memory: the tool variables, the
 * OBJS list, the libraries, the link or library target and one rule per project file. The file on
 * disk is replaced only at the end, so any earlier failure leaves the old makefile's content
 * untouched. Files of an unknown kind get a file processor from the user while OBJS is written.
 */
#include "project/makefile/makefile_generator.h"

#include "base/replacing_file_writer.h"
#include "base/report.h"
#include "project/build/build_state.h"
#include "project/makefile/dependency_scanner.h"
#include "project/makefile/file_kind.h"
#include "project/makefile/file_processors.h"
#include "project/makefile/makefile_flags.h"
#include "project/makefile/makefile_words.h"
#include "project/notify.h"
#include "project/project_defaults.h"
#include "project/project_dialogs.h"
#include "project/project_host.h"
#include "project/project_lifecycle.h"
#include "project/project_messages.h"
#include "project/project_paths.h"
#include "project/settings/settings.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

namespace scrib {

namespace {

namespace fs = std::filesystem;

// Written into the file with CR LF line ends.
class MakefileText {
public:
    // Each LF gets a CR written before it, so text built with "\n" lands in the file as CR LF.
    MakefileText& operator<<(std::string_view text) {
        for (char c : text) {
            if (c == '\n')
                text_ += '\r';
            text_ += c;
        }
        return *this;
    }
    const std::string& bytes() const { return text_; }

private:
    std::string text_;
};

// Holds the state of one generation: the text so far, the chosen resource and the listed objects,
// which the later target and rule steps read back.
class Generator {
public:
    explicit Generator(Project& project)
        : project_(project), root_(ideState().compilerRoot), host_(projectHost()) {}

    bool run();

private:
    void completeDefaults();
    void completeOutputName();
    bool namesAreWritable();
    bool writable(std::string_view name);
    bool prepareMakeDirectory();
    bool keepHandWrittenMakefile();
    bool writeObjectList();
    void addFortranLibrary();
    void writeTarget();
    std::string objectsInRecipe() const;
    std::string librariesText() const;
    bool writeRules();
    bool writeRule(const std::string& file);
    bool writeDependencies(const std::string& macro, const std::string& source);
    bool writeFile();

    std::string sourcePath(const std::string& file) const {
        return ProjectFilePath(project_, file);
    }
    std::string makefilePath() const { return project_.make->makeDir + "/Makefile"; }

    Project& project_;
    const std::string root_;
    ProjectHost& host_;
    MakefileText text_;
    bool hasFortran_ = false;
    // The one resource of the project: the first .rc or .res file.
    std::optional<std::string> resource_;
    // The entries of OBJS, as files.
    std::vector<std::string> objects_;
    // The scanner is made in writeRules, after the make directory exists, because it may fall back
    // to that directory.
    std::optional<DependencyScanner> scanner_;
};

void Generator::completeDefaults() {
    if (project_.includes.empty())
        project_.includes = root_ + "/include";
    if (project_.sourcesDir.empty())
        project_.sourcesDir = project_.projectPath;
    if (project_.errorFile.empty())
        project_.errorFile = DefaultErrorFile(project_);
    // Sources in the compiler's bin directory are reported, but generation goes on.
    if (project_.sourcesDir == root_ + "/bin")
        ReportError(MessageFormat(Msg::SourcesInCompilerBin, project_.sourcesDir));
}

bool Generator::writable(std::string_view name) {
    // A name MakefileCanName rejects stops generation after one error that quotes it.
    if (MakefileCanName(name))
        return true;
    ReportError(MessageFormat(Msg::NameNotInMakefile, std::string(name)));
    return false;
}

// Every name of the project that goes into the makefile; a dependency's name
// is checked where the compiler lists it, a file processor's where its rule is
// written.
bool Generator::namesAreWritable() {
    // Includes and libraries are checked as whole texts, not piece by piece.
    std::vector<std::string> names = {root_,
                                      project_.sourcesDir,
                                      project_.includes,
                                      project_.libraries,
                                      project_.outputName,
                                      project_.dllEntry};
    for (const std::string& file : project_.files)
        names.push_back(sourcePath(file));
    // all_of stops at the first bad name, so at most one error is shown.
    return std::ranges::all_of(names, [this](const std::string& name) { return writable(name); });
}

bool Generator::prepareMakeDirectory() {
    // Without make settings the defaults are set first, and an empty make directory must be filled
    // by MakeOutputDirectory; either failing stops generation.
    if (!project_.make && !SetDefaultMakeSettings(project_))
        return false;
    if (project_.make->makeDir.empty() && !MakeOutputDirectory(project_))
        return false;
    const std::string& makeDir = project_.make->makeDir;
    if (IsDirectory(makeDir))
        return true;
    // A file already at the make directory's path cannot be replaced by a directory.
    if (PathExists(makeDir)) {
        ReportError(MessageFormat(Msg::MakeDirIsFile, makeDir));
        return false;
    }
    if (!AskYesNo(MessageFormat(Msg::MakeDirMissingCreate, makeDir)))
        return false;
    std::error_code error;
    // create_directories also makes missing parents; since the directory did not exist, a false
    // result means it could not be made.
    if (fs::create_directories(makeDir, error))
        return true;
    ReportError(MessageFormat(Msg::CreationImpossible, makeDir));
    return false;
}

bool Generator::keepHandWrittenMakefile() {
    const std::string path = makefilePath();
    if (!IsFile(path))
        return true;
    std::string start(kMakefileSignature.size(), '\0');
    std::ifstream(path, std::ios::binary).read(start.data(), static_cast<long>(start.size()));
    // A Makefile that begins with the generator's signature is overwritten; any other is taken as
    // hand-written and moved aside.
    if (start == kMakefileSignature)
        return true;
    const std::string& makeDir = project_.make->makeDir;
    std::error_code error;
    // Makefile.old is removed first so the rename does not meet an existing file; the rename
    // resets the error code, so only a failed rename stops generation.
    fs::remove(makeDir + "/Makefile.old", error);
    fs::rename(path, makeDir + "/Makefile.old", error);
    if (error) {
        ReportError(MessageFormat(Msg::CannotWriteMakefile, path));
        return false;
    }
    ShowInformation(MessageFormat(Msg::MakefileRenamed, makeDir, makeDir + "/"));
    return true;
}

bool Generator::writeObjectList() {
    text_ << "OBJS=\\\n";
    const std::vector<std::string> files = project_.files;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        std::string entry;
        switch (KindOfFile(file)) {
        case FileKind::CSource:
        case FileKind::Assembler:
        case FileKind::Fortran:
            entry = ObjectName(file);
            break;
        case FileKind::ResourceScript:
        case FileKind::CompiledResource:
            // Only the first .rc or .res file becomes the resource; each later one is reported and
            // left out of OBJS.
            if (resource_) {
                ReportError(MessageFormat(Msg::SecondResourceIgnored, file));
                break;
            }
            resource_ = file;
            // A script is listed under its compiled .res name, which its rule builds, while a
            // compiled .res is listed by its full path.
            entry = KindOfFile(file) == FileKind::ResourceScript ? WithExtension(file, "res")
                                                                 : sourcePath(file);
            break;
        case FileKind::Object:
            entry = file;
            break;
        // Definitions and headers are not linked, so they get no entry.
        case FileKind::Definition:
        case FileKind::Header:
            break;
        case FileKind::Other:
            // A file of an unknown kind that already has a processor gets no entry. Without one,
            // the user must define a processor here, and cancelling the dialog stops generation.
            if (FindFileProcessor(project_, file))
                break;
            ShowInformation(MessageFormat(Msg::UnknownFileType, file));
            // The dialog starts with the file as input and leaves the command line and the output
            // for the user.
            FileProcessor processor{file, {}, {}};
            if (!projectDialogs().editFileProcessor(processor)) {
                ReportMessage(Msg::CannotGenerateMakefile);
                return false;
            }
            // Stored on the project at once, so that FindFileProcessor finds it again in the rule
            // pass.
            SetFileProcessor(project_, std::move(processor));
            break;
        }
        if (entry.empty())
            continue;
        objects_.push_back(entry);
        // Entries are continued with " \\"; only an entry that comes from the last project file
        // ends its line plainly.
        text_ << "\t" << MakeListEntry(entry) << (i + 1 == files.size() ? "\n" : " \\\n");
    }
    return true;
}

// Changes the project's libraries field itself, not only the makefile text.
void Generator::addFortranLibrary() {
    std::string& libraries = project_.libraries;
    const std::string libraryDirectory = root_ + "/lib/";
    // The compiler's lib directory is stripped only when it begins the whole text.
    if (libraries.starts_with(libraryDirectory))
        libraries.erase(0, libraryDirectory.size());
    // libf77.lib is appended, after a blank, unless the text already contains it.
    if (libraries.find("libf77.lib") != std::string::npos)
        return;
    if (!libraries.empty())
        libraries += ' ';
    libraries += "libf77.lib";
}

void Generator::completeOutputName() {
    std::string& output = project_.outputName;
    // An empty output name takes the project's bare name: "calc" gets OutputExtension's text
    // appended, while "calc.v1" keeps its name as it is.
    if (output.empty()) {
        output = std::string(FileNameOf(project_.name));
        if (output.find('.') == std::string::npos)
            output += OutputExtension(project_.compilerFlags);
    } else if (FileNameOf(output).find('.') == std::string_view::npos) {
        output += OutputExtension(project_.compilerFlags);
    }
}

// $(OBJS), unless a name in it needs other quoting in a recipe than in the
// list: then the objects themselves, each quoted for the shell.
std::string Generator::objectsInRecipe() const {
    // The list form is kept only when every object quotes the same for make's list as for the
    // shell.
    const bool listFormServes = std::ranges::all_of(objects_, [](const std::string& object) {
        return MakeListEntry(object) == RecipeWord(object);
    });
    if (listFormServes)
        return "$(OBJS)";
    std::string words;
    for (const std::string& object : objects_)
        words += (words.empty() ? "" : " ") + RecipeWord(object);
    return words;
}

// The project's libraries, each quoted for the shell as it needs, the blanks
// between them as they are.
std::string Generator::librariesText() const {
    std::string text;
    std::string_view rest = project_.libraries;
    while (!rest.empty()) {
        // min turns npos into the rest's length. Runs of blanks are copied as they are, and each
        // word between them is quoted, so " a.lib  b.lib" keeps its leading blank and its double
        // blank.
        const std::size_t blanks = std::min(rest.find_first_not_of(' '), rest.size());
        text.append(rest.substr(0, blanks));
        rest.remove_prefix(blanks);
        const std::size_t word = std::min(rest.find(' '), rest.size());
        if (word > 0)
            text += InAssignment(RecipeOption(rest.substr(0, word)));
        rest.remove_prefix(word);
    }
    return text;
}

void Generator::writeTarget() {
    const std::string& output = project_.outputName;
    if (project_.compilerFlags & CompilerFlags::StaticLibrary) {
        // A static library takes the output name with its extension replaced: out.exe gives
        // out.lib.
        const std::string library =
            output.substr(0, output.size() - ExtensionOf(output).size() - 1) + ".lib";
        text_ << "\n" << MakeTarget(library) << ":\t$(OBJS) Makefile\n";
        // The library tool gets only /OUT: and the objects; no linker options or libraries apply
        // to it.
        text_ << "\t" << RecipeWord(root_ + "/bin/moxlib") << " " << RecipeOption("/OUT:" + library)
              << " " << objectsInRecipe() << "\n";
        return;
    }
    text_ << "\n" << MakeTarget(output) << ":\t$(OBJS) Makefile\n";
    // Neither DLL nor console means a Windows program, which only draws a notice when it has no
    // resource; generation goes on.
    const bool windows = !(project_.compilerFlags &
                           (CompilerFlags::DynamicLibrary | CompilerFlags::ConsoleApplication));
    if (windows && !resource_)
        ShowInformation(MessageText(Msg::WindowsWithoutResources));
    text_ << "\t$(LINKER) " << LinkOptionsText(project_) << " -o " << RecipeWord(output) << " "
          << objectsInRecipe() << " $(LIBS)\n";
}

bool Generator::writeDependencies(const std::string& macro, const std::string& source) {
    text_ << macro << "=\\\n";
    // Each dependency becomes a continued entry, and an unwritable one stops generation. After a
    // scanner failure the list is empty, so the macro is empty but the rule is still written.
    for (const std::string& line : scanner_->dependenciesOf(source)) {
        if (!writable(line))
            return false;
        text_ << "\t" << MakeListEntry(line) << "\\\n";
    }
    // The blank line ends the macro's last continuation.
    text_ << "\n";
    return true;
}

bool Generator::writeRule(const std::string& file) {
    const std::string source = sourcePath(file);
    // A file processor takes precedence over the file's kind, even for a known extension, and its
    // command line goes into the recipe as typed.
    if (const FileProcessor* processor = FindFileProcessor(project_, file)) {
        if (!writable(processor->outputFile) || !writable(processor->inputFile))
            return false;
        text_ << MakeTarget(processor->outputFile) << ":\t"
              << MakePrerequisite(processor->inputFile) << "\n\t" << processor->commandLine << "\n";
        return true;
    }
    const std::string macro = DependencyMacro(file);
    switch (KindOfFile(file)) {
    case FileKind::Header:
    case FileKind::Object:
    // These kinds get no rule of their own.
    case FileKind::CompiledResource:
    case FileKind::Definition:
        return true;
    case FileKind::Assembler:
        text_ << "\n" << MakeTarget(ObjectName(file)) << ": " << MakePrerequisite(source) << "\n";
        text_ << "\t$(CC) -c $(CFLAGS) " << RecipeWord(source) << "\n";
        return true;
    case FileKind::Fortran:
        text_ << "\n" << MakeTarget(ObjectName(file)) << ": " << MakePrerequisite(source) << "\n";
        text_ << "\t$(F2C) $(FFLAGS) " << RecipeWord(source) << "\n";
        return true;
    case FileKind::ResourceScript: {
        // Only the chosen resource gets a rule; other scripts were left out of OBJS.
        if (resource_ != file)
            return true;
        const std::string compiled = WithExtension(file, "res");
        text_ << "\n# Build " << compiled << "\n";
        if (!writeDependencies(macro, source))
            return false;
        text_ << MakeTarget(compiled) << ":\t$(" << macro << ") " << MakePrerequisite(source)
              << "\n";
        // mrc searches the sources directory first, then each include directory.
        text_ << "\tmrc " << RecipeOption("-I" + project_.sourcesDir) << " ";
        for (const std::string& directory : IncludeDirectories(project_.includes))
            text_ << RecipeOption("-I" + directory) << " ";
        text_ << " " << RecipeWord(source) << "\n";
        return true;
    }
    case FileKind::CSource:
    case FileKind::Other:
        text_ << "\n# Build " << FileNameOf(file) << "\n";
        if (!writeDependencies(macro, source))
            return false;
        text_ << MakeTarget(ObjectName(file)) << ": $(" << macro << ") " << MakePrerequisite(source)
              << "\n";
        text_ << "\t$(CC) -c $(CFLAGS) " << RecipeWord(source) << "\n";
        return true;
    }
    return true;
}

bool Generator::writeRules() {
    // Events are handled 15 times before each file, so the window keeps drawing during the
    // compiler runs.
    constexpr int kPendingEventsPerFile = 15;
    const auto progress =
        projectDialogs().showProgress(MessageFormat(Msg::BuildingMakefile, project_.name),
                                      static_cast<int>(project_.files.size()));
    // The fallback is the make directory, which prepareMakeDirectory has made by now; the scanner
    // lives as long as the Generator and removes its own directory when destroyed.
    scanner_.emplace(IncludeDirectories(project_.includes), project_.make->makeDir);
    for (const std::string& file : project_.files) {
        for (int i = 0; i < kPendingEventsPerFile; ++i)
            host_.processEvents();
        progress->step(MessageFormat(Msg::ProcessingFile, file));
        // The first rule that fails stops generation before anything is written.
        if (!writeRule(file))
            return false;
    }
    return true;
}

bool Generator::writeFile() {
    const std::string path = makefilePath();
    // This is the only write of the makefile, reached only after every step has succeeded.
    if (WriteFileReplacing(path, text_.bytes(), kReplaceReadOnly))
        return true;
    ReportError(MessageFormat(Msg::CannotWriteMakefile, path));
    return false;
}

bool Generator::run() {
    if (!project_.isOpen()) {
        ReportMessage(Msg::NoProjectDefined);
        return false;
    }
    completeDefaults();
    // Held until run returns, on every path; it is set up after the defaults are completed, so a
    // run without an open project never holds it.
    MakefileGenerationScope generating;
    if (!prepareMakeDirectory())
        return false;
    // Decided from all the files before OBJS is written, because FFLAGS and the Fortran library
    // depend on it.
    hasFortran_ = std::ranges::any_of(project_.files, [](const std::string& file) {
        return KindOfFile(file) == FileKind::Fortran;
    });
    completeOutputName();
    if (!namesAreWritable())
        return false;
    // An editor open on the Makefile is closed before the file can be renamed or replaced.
    host_.closeEditor(makefilePath());
    if (!keepHandWrittenMakefile())
        return false;

    text_ << "# Scrib Makefile for project " << project_.name << "\n";
    text_ << "CFLAGS=" << CompilerFlagsText(project_) << "\n";
    // The tool paths are quoted for the shell and then for a make assignment.
    text_ << "CC=" << InAssignment(RecipeWord(root_ + "/bin/mox.exe")) << "\n";
    text_ << "LINKER=" << InAssignment(RecipeWord(root_ + "/bin/moxlnk.exe")) << "\n";
    if (!writeObjectList())
        return false;
    if (hasFortran_) {
        // Added before LIBS is written, so the Fortran library appears in it.
        addFortranLibrary();
        text_ << "\nFFLAGS=" << FortranFlagsText(project_.fortranFlags) << "\n";
    }
    text_ << "\nLIBS=" << librariesText() << "\n";
    writeTarget();
    if (!writeRules())
        return false;
    text_ << "\n";
    return writeFile();
}

} // namespace

bool GenerateMakefile(Project& project) {
    // A fresh Generator on each call, so no state carries over from one generation to the next.
    return Generator(project).run();
}

} // namespace scrib
