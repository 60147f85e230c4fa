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

namespace scrib::cms {

namespace {

// The CMS messages window of the IDE: here, lines on standard output.
class StandardOutputPane : public SilentOutputPane {
public:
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
    Common common;
    common.context.directory = arguments.value("-d", "CMS");
    common.context.user = arguments.value("-u", SystemUserName());
    common.quiet = arguments.has("-q");
    return common;
}

// Runs `operation` for each file; kTrouble when any failed or none was given.
template <typename Operation>
int eachFile(const Arguments& arguments, const char* command, Operation operation) {
    if (arguments.files.empty()) {
        WrongCount(arguments, 1, command);
        return kTrouble;
    }
    StandardOutputPane pane;
    setOutput(&pane);
    int failures = 0;
    for (const std::string& file : arguments.files)
        failures += operation(file) ? 0 : 1;
    setOutput(nullptr);
    return failures == 0 ? kSuccess : kTrouble;
}

int putCommand(std::span<char*> args) {
    static constexpr std::string_view flags[] = {"-l", "-e", "-q"};
    static constexpr std::string_view withValue[] = {"-d", "-u", "-m", "-r", "-n"};
    const std::optional<Arguments> arguments = ParseArguments(args, flags, withValue);
    if (!arguments)
        return kTrouble;
    const Common common = commonOptions(*arguments);
    CommandLineUi ui(false, true);
    platform::ScopedUi scoped(ui);
    PutRequest request;
    request.revision = arguments->value("-r");
    request.symbolicName = arguments->value("-n");
    request.log = arguments->value("-m");
    request.flags = arguments->has("-e") ? 0u : unsigned{kPutKeepSource};
    if (arguments->has("-l"))
        request.flags |= kPutLock;
    if (common.quiet)
        request.flags |= kPutNoMessages;
    return eachFile(*arguments, "put", [&](const std::string& file) {
        request.workingFile = file;
        return CmsPut(common.context, request) != 0;
    });
}

int getCommand(std::span<char*> args) {
    static constexpr std::string_view flags[] = {"-l", "-f", "-q"};
    static constexpr std::string_view withValue[] = {"-d", "-u", "-r"};
    const std::optional<Arguments> arguments = ParseArguments(args, flags, withValue);
    if (!arguments)
        return kTrouble;
    const Common common = commonOptions(*arguments);
    CommandLineUi ui(false, true);
    platform::ScopedUi scoped(ui);
    GetRequest request;
    request.revision = arguments->value("-r");
    if (arguments->has("-f"))
        request.flags |= kGetOverwrite;
    if (arguments->has("-l"))
        request.flags |= kGetLock;
    if (common.quiet)
        request.flags |= kGetNoMessages;
    if (!request.revision.empty())
        request.flags |= kGetRevisionGiven;
    return eachFile(*arguments, "get", [&](const std::string& file) {
        request.workingFile = file;
        return CmsGet(common.context, request) != 0;
    });
}

int lockCommand(std::span<char*> args, AdminAction action) {
    static constexpr std::string_view flags[] = {"-q"};
    static constexpr std::string_view withValue[] = {"-d", "-u", "-r"};
    const std::optional<Arguments> arguments = ParseArguments(args, flags, withValue);
    if (!arguments)
        return kTrouble;
    const Common common = commonOptions(*arguments);
    CommandLineUi ui(false, true);
    platform::ScopedUi scoped(ui);
    AdminRequest request;
    request.action = action;
    request.revision = arguments->value("-r");
    request.quiet = common.quiet;
    return eachFile(*arguments, action == AdminAction::Lock ? "lock" : "unlock",
                    [&](const std::string& file) {
                        request.workingFile = file;
                        return CmsAdmin(common.context, request) != 0;
                    });
}

std::vector<std::string> splitUsers(const std::string& text) {
    std::vector<std::string> users;
    std::size_t start = 0;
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
    const std::optional<Arguments> arguments = ParseArguments(args, flags, withValue);
    if (!arguments)
        return kTrouble;
    const Common common = commonOptions(*arguments);
    CommandLineUi ui(false, true);
    platform::ScopedUi scoped(ui);
    if (!arguments->has("-s")) {
        return eachFile(*arguments, "access", [&](const std::string& file) {
            try {
                const Archive archive =
                    ReadArchiveFile(ArchivePathOf(common.context.directory, file));
                std::string line = file + ":";
                for (const std::string& user : archive.accessList)
                    line += " " + user;
                output().addLine(line);
                return true;
            } catch (const CmsError& error) {
                Complain(error.what());
                return false;
            }
        });
    }
    AdminRequest request;
    request.action = AdminAction::SetAccessList;
    request.names = splitUsers(arguments->value("-s"));
    request.quiet = common.quiet;
    return eachFile(*arguments, "access", [&](const std::string& file) {
        request.workingFile = file;
        return CmsAdmin(common.context, request) != 0;
    });
}

} // namespace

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
