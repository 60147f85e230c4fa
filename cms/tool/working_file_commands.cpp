/*
 * Runs the working-file commands put, get, lock, unlock and access by turning their options into
 * library requests. Each command hands runOnFiles a prepare function. runOnFiles parses the
 * arguments, builds Common, installs a CommandLineUi that asks on the terminal and a pane that
 * prints library output to standard output, then runs the prepared operation on every operand in
 * turn. The operations capture Common by reference, so they are used only inside that call.
 */
#include "cms/tool/working_file_commands.h"

#include "base/output_pane.h"
#include "cms/admin.h"
#include "cms/archive_location.h"
#include "cms/archive_reader.h"
#include "cms/cms_error.h"
#include "cms/get.h"
#include "cms/put.h"
#include "cms/tool/tool_support.h"
#include "cms/user_name.h"

#include <cstdio>
#include <functional>

namespace scrib::cms {

namespace {

// The CMS messages window of the IDE: here, lines on standard output.
class StandardOutputPane : public SilentOutputPane {
public:
    // Each line is flushed at once, so library output keeps its order relative to complaints on
    // standard error.
    void addLine(std::string_view line) override {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
};

// The options every command takes: -d CMSDIR, -u USER, -q.
struct Common {
    CmsContext context;
    bool quiet = false;
};

Common commonOptions(const Arguments& arguments) {
    // The defaults are the directory "CMS" and the system user. SystemUserName() is evaluated even
    // when -u is given, and a -u value is used as typed, without normalising.
    Common common;
    common.context.directory = arguments.value("-d", "CMS");
    common.context.user = arguments.value("-u", SystemUserName());
    common.quiet = arguments.has("-q");
    return common;
}

using FileOperation = std::function<bool(const std::string& file)>;

// The frame of every working-file command: its options parsed, the common ones
// applied, questions asked on the terminal, then the operation that `prepare`
// makes from the options run for each file named. kTrouble when the options are
// wrong, no file is named or any file failed.
int runOnFiles(std::span<char*> args, std::span<const std::string_view> flags,
               std::span<const std::string_view> withValue, const char* command,
               const std::function<FileOperation(const Arguments&, const Common&)>& prepare) {
    const std::optional<Arguments> arguments = ParseArguments(args, flags, withValue);
    if (!arguments)
        return kTrouble;
    if (arguments->files.empty()) {
        // With no operand, WrongCount is called with an expected count of 1, so it always
        // complains here.
        WrongCount(*arguments, 1, command);
        return kTrouble;
    }
    const Common common = commonOptions(*arguments);
    // Questions are asked on the terminal and are never answered yes without asking.
    CommandLineUi ui(false, true);
    platform::ScopedUi scoped(ui);
    // prepare runs once, before the first file. Each operation holds its own copy of the request
    // and only changes workingFile per file.
    const FileOperation operation = prepare(*arguments, common);
    StandardOutputPane pane;
    // Library output goes to pane while the files are processed, and the output is cleared again
    // before pane goes out of scope.
    setOutput(&pane);
    int failures = 0;
    // Every file is tried, even after a failure; a single failure makes the result kTrouble.
    for (const std::string& file : arguments->files)
        failures += operation(file) ? 0 : 1;
    setOutput(nullptr);
    return failures == 0 ? kSuccess : kTrouble;
}

int putCommand(std::span<char*> args) {
    static constexpr std::string_view flags[] = {"-l", "-e", "-q"};
    static constexpr std::string_view withValue[] = {"-d", "-u", "-m", "-r", "-n"};
    return runOnFiles(args, flags, withValue, "put",
                      [](const Arguments& arguments, const Common& common) {
                          PutRequest request;
                          request.revision = arguments.value("-r");
                          request.symbolicName = arguments.value("-n");
                          request.log = arguments.value("-m");
                          // kPutKeepSource is set unless -e is given.
                          request.flags = arguments.has("-e") ? 0u : unsigned{kPutKeepSource};
                          if (arguments.has("-l"))
                              request.flags |= kPutLock;
                          if (common.quiet)
                              request.flags |= kPutNoMessages;
                          // mutable lets the copied request take each file's name. A zero result
                          // from CmsPut counts as failure for that file.
                          return FileOperation([request, &common](const std::string& file) mutable {
                              request.workingFile = file;
                              return CmsPut(common.context, request) != 0;
                          });
                      });
}

int getCommand(std::span<char*> args) {
    static constexpr std::string_view flags[] = {"-l", "-f", "-q"};
    static constexpr std::string_view withValue[] = {"-d", "-u", "-r"};
    return runOnFiles(args, flags, withValue, "get",
                      [](const Arguments& arguments, const Common& common) {
                          GetRequest request;
                          request.revision = arguments.value("-r");
                          if (arguments.has("-f"))
                              request.flags |= kGetOverwrite;
                          if (arguments.has("-l"))
                              request.flags |= kGetLock;
                          if (common.quiet)
                              request.flags |= kGetNoMessages;
                          // kGetRevisionGiven records that -r named a revision, because an empty
                          // revision stands for none.
                          if (!request.revision.empty())
                              request.flags |= kGetRevisionGiven;
                          return FileOperation([request, &common](const std::string& file) mutable {
                              request.workingFile = file;
                              return CmsGet(common.context, request) != 0;
                          });
                      });
}

// Runs one administration request on each file.
FileOperation administer(AdminRequest request, const Common& common) {
    // quiet is copied into the request once, and the request is then copied into the closure.
    request.quiet = common.quiet;
    return [request, &common](const std::string& file) mutable {
        request.workingFile = file;
        return CmsAdmin(common.context, request) != 0;
    };
}

int lockCommand(std::span<char*> args, AdminAction action) {
    static constexpr std::string_view flags[] = {"-q"};
    static constexpr std::string_view withValue[] = {"-d", "-u", "-r"};
    // lock and unlock share their options; the command name used in usage messages follows the
    // action.
    return runOnFiles(args, flags, withValue, action == AdminAction::Lock ? "lock" : "unlock",
                      [action](const Arguments& arguments, const Common& common) {
                          AdminRequest request;
                          request.action = action;
                          request.revision = arguments.value("-r");
                          return administer(std::move(request), common);
                      });
}

std::vector<std::string> splitUsers(const std::string& text) {
    // Splits on commas and blanks and drops empty pieces, so "ann, bob,,cy" gives ann, bob and cy,
    // and an empty text gives no names. The names are not normalised here.
    std::vector<std::string> users;
    std::size_t start = 0;
    // start reaches text.size() after a trailing separator; substr there yields an empty piece,
    // which is dropped, and npos then ends the loop.
    while (start <= text.size()) {
        const std::size_t end = text.find_first_of(", ", start);
        const std::string user = text.substr(start, end - start);
        if (!user.empty())
            users.push_back(user);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return users;
}

// Without -s, prints each file's access list ("FILE: USER ..."); with -s USERS
// (separated by commas or blanks; empty for everyone), sets it.
int accessCommand(std::span<char*> args) {
    static constexpr std::string_view flags[] = {"-q"};
    static constexpr std::string_view withValue[] = {"-d", "-u", "-s"};
    return runOnFiles(
        args, flags, withValue, "access", [](const Arguments& arguments, const Common& common) {
            if (arguments.has("-s")) {
                AdminRequest request;
                request.action = AdminAction::SetAccessList;
                request.names = splitUsers(arguments.value("-s"));
                return administer(std::move(request), common);
            }
            return FileOperation([&common](const std::string& file) {
                // A failure to read one archive is reported and fails only that file; the
                // remaining files are still listed.
                try {
                    const Archive archive =
                        ReadArchiveFile(ArchivePathOf(common.context.directory, file));
                    std::string line = file + ":";
                    for (const std::string& user : archive.accessList)
                        line += " " + user;
                    // output() is the StandardOutputPane installed by runOnFiles, so the line
                    // lands on standard output.
                    output().addLine(line);
                    return true;
                } catch (const CmsError& error) {
                    Complain(error.what());
                    return false;
                }
            });
        });
}

} // namespace

// Handles only these five names; for any other it returns nothing, so the caller can report an
// unknown command.
std::optional<int> RunWorkingFileCommand(const std::string& command, std::span<char*> args) {
    if (command == "put")
        return putCommand(args);
    if (command == "get")
        return getCommand(args);
    if (command == "lock")
        return lockCommand(args, AdminAction::Lock);
    if (command == "unlock")
        return lockCommand(args, AdminAction::Unlock);
    if (command == "access")
        return accessCommand(args);
    return std::nullopt;
}

} // namespace scrib::cms
