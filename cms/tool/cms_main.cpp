// The cms command line: the difference engine, archives and the operations on
// working files outside the IDE.
#include "base/replacing_file_writer.h"
#include "cms/archive_reader.h"
#include "cms/archive_writer.h"
#include "cms/cms_error.h"
#include "cms/cms_messages.h"
#include "cms/diff_engine.h"
#include "cms/directory_diff.h"
#include "cms/patch_script.h"
#include "cms/rcs_file.h"
#include "cms/revision_text.h"
#include "cms/text_file.h"
#include "cms/tool/tool_support.h"
#include "cms/tool/working_file_commands.h"
#include "cms/uuencode.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace scrib::cms {
namespace {

// Writes the bytes exactly as given, adding no line end and doing no conversion. Callers convert
// themselves: diff and log go through ToCrLf, and cat writes its own "\r\n".
void writeOut(std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

// Checked before any conversion starts, so an existing target is never replaced. Returns true,
// after a complaint, when the path exists. If the existence check itself fails, that counts as not
// existing and the command goes on.
bool refuseExisting(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return false;
    Complain(MessageFormat(Msg::CmsToolWillNotOverwrite, path));
    return true;
}

// Two directory trees, one line per file; exit 1 when any file differs or
// stands on one side only.
int diffDirectories(const std::string& first, const std::string& second, unsigned options) {
    DirectoryDiffRequest request;
    request.first = first;
    request.second = second;
    request.options = options;
    // Each ComparedFile becomes one message line. The whole report is collected and written with a
    // single writeOut at the end.
    const std::vector<ComparedFile> files = CompareDirectories(request);
    std::string out;
    bool unreadable = false;
    for (const ComparedFile& file : files) {
        switch (file.result) {
        case FileComparison::Identical:
            out += MessageFormat(Msg::CmsToolFileIdentical, file.path);
            break;
        case FileComparison::Different:
            out += MessageFormat(Msg::CmsToolFileDifferent, file.path);
            break;
        case FileComparison::OnlyInFirst:
            // OnlyInFirst and OnlyInSecond share one message and are told apart only by which root
            // directory it names.
            out += MessageFormat(Msg::CmsToolFileOnlyIn, file.path, first);
            break;
        case FileComparison::OnlyInSecond:
            out += MessageFormat(Msg::CmsToolFileOnlyIn, file.path, second);
            break;
        case FileComparison::Unreadable:
            out += MessageFormat(Msg::CmsToolFileUnreadable, file.path);
            // An unreadable file outranks any difference, so the exit code becomes kTrouble (2)
            // even when other files differ.
            unreadable = true;
            break;
        }
        out += '\n';
    }
    writeOut(out);
    if (unreadable)
        return kTrouble;
    // Otherwise the exit code is kDifferent (1) when AnyDifference finds a difference and kSuccess
    // (0) when it finds none. These are the same codes a two-file diff gives.
    return AnyDifference(files) ? kDifferent : kSuccess;
}

// diff FIRST SECOND: -b and -i become option bits. Two directories go to the directory comparison,
// and a directory paired with a file is refused. Two files produce a difference script.
int diffCommand(std::span<char*> args) {
    static constexpr std::string_view flags[] = {"-b", "-i", "--patch"};
    const std::optional<Arguments> arguments = ParseArguments(args, flags, {});
    if (!arguments || WrongCount(*arguments, 2, "diff"))
        return kTrouble;
    unsigned options = 0;
    if (arguments->options.count("-b"))
        options |= kDiffIgnoreWhiteSpace;
    if (arguments->options.count("-i"))
        options |= kDiffIgnoreCase;
    const std::string& first = arguments->files[0];
    const std::string& second = arguments->files[1];
    // Both checks share one error_code, and a failing check just yields false. A path that cannot
    // be examined is therefore treated as a file and later reported as not found when
    // ReadTextLines fails.
    std::error_code error;
    const bool firstIsDirectory = std::filesystem::is_directory(first, error);
    const bool secondIsDirectory = std::filesystem::is_directory(second, error);
    if (firstIsDirectory && secondIsDirectory)
        return diffDirectories(first, second, options);
    if (firstIsDirectory || secondIsDirectory) {
        // The message always names the directory first, whichever operand it was.
        Complain(firstIsDirectory ? MessageFormat(Msg::CmsDirectoryAndFile, first, second)
                                  : MessageFormat(Msg::CmsDirectoryAndFile, second, first));
        return kTrouble;
    }
    // --patch is added only here, after the directory branch, so a directory comparison never
    // receives kDiffPatchScript.
    if (arguments->options.count("--patch"))
        options |= kDiffPatchScript;
    // Both texts are read before any diffing; the first unreadable one stops the command with
    // kTrouble.
    std::optional<TextLines> texts[2];
    for (int k = 0; k < 2; ++k) {
        texts[k] = ReadTextLines(arguments->files[static_cast<std::size_t>(k)]);
        if (!texts[k]) {
            Complain(
                MessageFormat(Msg::CmsFileNotFound, arguments->files[static_cast<std::size_t>(k)]));
            return kTrouble;
        }
    }
    // The script is built with LF ends and converted to CR LF once, on output. An empty script
    // means the lines matched under the options, giving exit 0; anything else gives 1.
    const std::string script = DiffScript(texts[0]->lines, texts[1]->lines, options);
    writeOut(ToCrLf(script));
    return script.empty() ? kSuccess : kDifferent;
}

// apply takes exactly three operands and passes them in order to ApplyPatch. With -f every
// question the library asks is answered yes; without it, each is answered no without reading the
// terminal, since askTerminal defaults to false.
int applyCommand(std::span<char*> args) {
    static constexpr std::string_view flags[] = {"-f"};
    const std::optional<Arguments> arguments = ParseArguments(args, flags, {});
    if (!arguments || WrongCount(*arguments, 3, "apply"))
        return kTrouble;
    CommandLineUi ui(arguments->options.count("-f") > 0);
    // ScopedUi routes the library's boxes and questions to ui while ApplyPatch runs. ui is
    // declared first, so it outlives scoped.
    platform::ScopedUi scoped(ui);
    return ApplyPatch(arguments->files[0], arguments->files[1], arguments->files[2]) ? kSuccess
                                                                                     : kTrouble;
}

// cat ARCHIVE [-r REV]: when -r is absent, ResolveRevision receives an empty string. Text
// revisions are written line by line with CR LF. Binary archives hold uuencoded text, which is
// decoded to the original bytes.
int catCommand(std::span<char*> args) {
    static constexpr std::string_view withValue[] = {"-r"};
    const std::optional<Arguments> arguments = ParseArguments(args, {}, withValue);
    if (!arguments || WrongCount(*arguments, 1, "cat"))
        return kTrouble;
    const auto revision = arguments->options.find("-r");
    const Archive archive = ReadArchiveFile(arguments->files[0]);
    const std::string number =
        ResolveRevision(archive, revision == arguments->options.end() ? "" : revision->second);
    const LineSequence revisionText = RevisionLines(archive, number);
    if (!archive.binary) {
        // Counts lines down so the last line gets a line end only when the revision ends with one.
        // For example, 3 lines without a final line end print "\r\n" after the first two only.
        std::size_t linesLeft = revisionText.size();
        revisionText.forEachLine([&](std::string_view line) {
            writeOut(line);
            if (--linesLeft > 0 || revisionText.endsWithLineEnd())
                writeOut("\r\n");
        });
        return kSuccess;
    }
    // The uuencoded lines are rejoined with CR LF, which Uudecode accepts just as it accepts LF.
    const std::string text = JoinCrLf(revisionText.lines());
    const std::optional<std::string> bytes = Uudecode(text);
    if (!bytes) {
        Complain(MessageFormat(Msg::CmsBadUuencoding, arguments->files[0]));
        return kTrouble;
    }
    writeOut(*bytes);
    return kSuccess;
}

// Each pair is written as " NAME:NUMBER". An empty list therefore gives an empty string, and a
// non-empty one starts with a blank.
std::string joinPairs(const std::vector<NamedNumber>& pairs) {
    std::string text;
    for (const NamedNumber& pair : pairs)
        text += " " + pair.name + ":" + pair.number;
    return text;
}

// Adds a LF only to non-empty text that lacks one, so an empty description or log adds no blank
// line.
std::string withLineEnd(std::string text) {
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    return text;
}

// log prints the archive header, then each delta in treeOrder after a line of 28 dashes, and
// closes with 77 equals signs. Everything is built with LF and converted to CR LF in one step.
int logCommand(std::span<char*> args) {
    const std::optional<Arguments> arguments = ParseArguments(args, {}, {});
    if (!arguments || WrongCount(*arguments, 1, "log"))
        return kTrouble;
    const Archive archive = ReadArchiveFile(arguments->files[0]);
    std::string access;
    for (const std::string& user : archive.accessList)
        access += " " + user;
    const std::string separator(28, '-');
    std::string out =
        MessageFormat(Msg::CmsLogHeader, arguments->files[0], archive.head, archive.defaultBranch,
                      joinPairs(archive.locks), joinPairs(archive.revNames), access,
                      static_cast<int>(archive.deltas().size()), withLineEnd(archive.description));
    for (const Delta* delta : archive.treeOrder()) {
        out += separator + "\n";
        out += MessageFormat(Msg::CmsLogRevision, delta->number,
                             delta->lockedBy.empty()
                                 ? std::string()
                                 : MessageFormat(Msg::CmsLogLockedBy, delta->lockedBy),
                             delta->date, delta->author, delta->state);
        if (!delta->branches.empty()) {
            std::string branches;
            for (const std::string& branch : delta->branches)
                branches += " " + branch;
            out += MessageFormat(Msg::CmsLogBranches, branches);
        }
        out += withLineEnd(delta->log);
    }
    out += std::string(77, '=') + "\n";
    writeOut(ToCrLf(out));
    return kSuccess;
}

// import-rcs and export-rcs share one frame: exactly two operands, a target that must not exist
// yet, and the revision count reported on success.
int convertCommand(std::span<char*> args, bool import) {
    const std::optional<Arguments> arguments = ParseArguments(args, {}, {});
    if (!arguments || WrongCount(*arguments, 2, import ? "import-rcs" : "export-rcs"))
        return kTrouble;
    const std::string& from = arguments->files[0];
    const std::string& to = arguments->files[1];
    if (refuseExisting(to))
        return kTrouble;
    std::size_t revisions = 0;
    bool written = false;
    if (import) {
        std::optional<std::string> bytes = ReadFileBytes(from);
        if (!bytes)
            Fail(Msg::CmsFileNotFound, from);
        const Archive archive = ImportRcs(std::move(*bytes), from);
        revisions = archive.deltas().size();
        written = WriteArchiveFile(to, archive);
    } else {
        const Archive archive = ReadArchiveFile(from);
        revisions = archive.deltas().size();
        // RCS files are Unix text files: LF line ends.
        written = WriteFileReplacing(to, ExportRcs(archive), kReplaceReadOnly);
    }
    if (!written) {
        Complain(MessageFormat(Msg::CmsCannotWrite, to));
        return kTrouble;
    }
    // The success note goes to standard error with the same "cms: " prefix as complaints, leaving
    // standard output empty.
    std::fprintf(stderr, "cms: %s\n",
                 MessageFormat(Msg::CmsToolConverted, to, static_cast<int>(revisions)).c_str());
    return kSuccess;
}

// argv[1] selects the command and the rest become its arguments. Help goes to standard output with
// exit 0. The commands here are tried first, then the working-file commands, and a name nothing
// matches gets the unknown-command complaint. A CmsError from any command is reported and gives
// kTrouble.
int run(int argc, char** argv) {
    if (argc < 2) {
        Complain(MessageFormat(Msg::CmsToolBadUsage, std::string("a command is missing")));
        return kTrouble;
    }
    const std::string command = argv[1];
    // argc is at least 2 here, so argc - 2 is never negative.
    std::span<char*> args(argv + 2, static_cast<std::size_t>(argc - 2));
    if (command == "--help" || command == "-h" || command == "help") {
        std::printf("%s\n", std::string(MessageText(Msg::CmsToolUsage)).c_str());
        return kSuccess;
    }
    try {
        if (command == "diff")
            return diffCommand(args);
        if (command == "apply")
            return applyCommand(args);
        if (command == "cat")
            return catCommand(args);
        if (command == "log")
            return logCommand(args);
        if (command == "import-rcs")
            return convertCommand(args, true);
        if (command == "export-rcs")
            return convertCommand(args, false);
        // nullopt means the name is not a working-file command either, so control falls through to
        // the unknown-command complaint.
        if (const auto exitCode = RunWorkingFileCommand(command, args))
            return *exitCode;
    } catch (const CmsError& error) {
        Complain(error.what());
        return kTrouble;
    }
    Complain(
        MessageFormat(Msg::CmsToolBadUsage, MessageFormat(Msg::CmsToolUnknownCommand, command)));
    return kTrouble;
}

} // namespace
} // namespace scrib::cms

int main(int argc, char** argv) {
    return scrib::cms::run(argc, argv);
}
