/*
 * Shows the error and Yes/No boxes through platform::ui(), with titles taken from the message
 * table, and builds a directory chooser on top of them. ReportMessage and ReportBadFileName turn a
 * message id or a file name into text and pass it to ReportError. ChooseDirectory reopens the
 * directory dialog until it can return a directory, and uses ReportError and AskYesNo when an
 * entry is wrong or missing.
 */
#include "base/report.h"

#include "base/base_messages.h"
#include "platform/ui_services.h"

#include <filesystem>

namespace scrib {

namespace {

constexpr std::size_t kErrorTextLimit = 254;
constexpr std::size_t kDirectoryLimit = 256;

namespace fs = std::filesystem;

} // namespace

void ReportError(std::string_view text) {
    platform::ui().showError(MessageText(Msg::ErrorTitle), text.substr(0, kErrorTextLimit));
}

void ReportMessage(MessageId id) {
    ReportError(MessageText(id));
}

void ReportBadFileName(std::string_view name) {
    ReportError(MessageFormat(Msg::IncorrectFileName, std::string(name)));
}

bool AskYesNo(std::string_view text) {
    return platform::ui().askYesNo(MessageText(Msg::InformationTitle), text);
}

bool ChooseDirectory(std::string_view title, std::string& result) {
    if (title.empty())
        title = MessageText(Msg::ChooseDirectoryTitle);
    std::error_code ec;
    // The dialog starts at the working directory; if that cannot be read, ec is set and shown
    // starts empty.
    std::string shown = fs::current_path(ec).string();
    for (;;) {
        auto entry = platform::ui().directoryDialog(title, shown);
        if (!entry)
            return false;
        // The next round reopens where the user last browsed, not where the dialog started.
        shown = entry->shown;
        const std::string typed = entry->typed.substr(0, kDirectoryLimit);
        // With nothing typed, the shown directory is the answer, cut to 256 characters; an empty
        // shown directory just reopens the dialog.
        if (typed.empty()) {
            if (shown.empty())
                continue;
            result = shown.substr(0, kDirectoryLimit);
            return true;
        }
        // A relative path is taken from the directory the dialog shows.
        const fs::path path = fs::path(shown) / typed;
        // A typed absolute path replaces shown in the join above, so it is used as typed.
        if (fs::is_directory(path, ec)) {
            result = path.lexically_normal().string().substr(0, kDirectoryLimit);
            return true;
        }
        if (fs::exists(path, ec)) {
            ReportError(MessageFormat(Msg::NotADirectory, typed));
            continue;
        }
        // A path that names nothing is offered for creation, and No reopens the dialog;
        // create_directory makes only the last level, so a path with a missing parent ends in
        // CannotCreateDirectory.
        if (!AskYesNo(MessageFormat(Msg::CreateDirectoryQuestion, typed)))
            continue;
        if (fs::create_directory(path, ec)) {
            result = path.lexically_normal().string().substr(0, kDirectoryLimit);
            return true;
        }
        ReportError(MessageFormat(Msg::CannotCreateDirectory, typed));
    }
}

} // namespace scrib
