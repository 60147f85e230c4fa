// libFuzzer target: Get (with a lock) and Put on a damaged archive. Each either
// works or ends with a message; one that fails leaves the archive byte for byte
// as it was and nothing beside it; a Put that works leaves an archive that reads
// back with the working file as its head.
#include "cms/archive_reader.h"
#include "cms/cms_context.h"
#include "cms/cms_error.h"
#include "cms/get.h"
#include "cms/put.h"
#include "cms/revision_text.h"
#include "cms/text_file.h"
#include "cms/uuencode.h"
#include "platform/scripted_ui.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace scrib::cms;

constexpr std::string_view kWorkingText = "int a;\r\nint b;\r\n";

// A directory of its own, current while the fuzzer runs, with the CMS directory in it.
struct Workspace {
    Workspace() {
        std::string name = (fs::temp_directory_path() / "cms-fuzz-XXXXXX").string();
        if (!mkdtemp(name.data()))
            std::abort();
        fs::current_path(name);
        fs::create_directory("CMS");
        context.directory = (fs::path(name) / "CMS").string();
        context.user = "FUZZER";
    }
    CmsContext context;
};

void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The archive is all the CMS directory holds after an operation: no semaphore,
// no new file left beside it.
void checkNothingLeft(const CmsContext& context) {
    for (const fs::directory_entry& entry : fs::directory_iterator(context.directory))
        if (entry.path().filename() != "FUZZ.C")
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Workspace workspace;
    const CmsContext& context = workspace.context;
    const fs::path archive = fs::path(context.directory) / "FUZZ.C";
    const std::string damaged(reinterpret_cast<const char*>(data), size);

    for (const bool put : {false, true}) {
        writeFile(archive, damaged);
        writeFile("FUZZ.C", kWorkingText);
        fs::remove(fs::path(context.directory) / "LOGFILE.LOG");
        platform::ScriptedUi ui;
        platform::ScopedUi scope(ui);
        int code = 0;
        if (put) {
            PutRequest request;
            request.workingFile = "FUZZ.C";
            request.log = "fuzz";
            request.flags = kPutKeepSource | kPutNoMessages;
            code = CmsPut(context, request);
        } else {
            GetRequest request;
            request.workingFile = "FUZZ.C";
            request.flags = kGetOverwrite | kGetLock | kGetNoMessages;
            code = CmsGet(context, request);
        }
        fs::remove(fs::path(context.directory) / "LOGFILE.LOG");
        checkNothingLeft(context);
        if (code != 1 && readFile(archive) != damaged)
            std::abort();
        if (code == 1 && put) {
            const Archive stored = ReadArchiveFile(archive.string());
            const std::string head = JoinCrLf(RevisionLines(stored, stored.head).lines());
            if ((stored.binary ? Uudecode(head).value_or(std::string()) : head) != kWorkingText)
                std::abort();
        }
    }
    return 0;
}
