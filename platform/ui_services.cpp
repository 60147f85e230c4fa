/*
 * Holds the process-wide UiServices pointer, which starts at a file-static ConsoleUi, and
 * implements ConsoleUi. Each ConsoleUi call writes one line to standard error and returns the
 * refusing result. setUi and ScopedUi swap the pointer without any locking.
 */
#include "platform/ui_services.h"

#include <cstdio>
#include <string>

namespace platform {

namespace {

ConsoleUi consoleUi;
// Never null, because setUi maps null back to the console implementation.
UiServices* installed = &consoleUi;

// Writes "title: text", followed by " -> outcome" when there is an outcome; for example, ("Save",
// "Quit?", "No") prints "Save: Quit? -> No".
void say(std::string_view title, std::string_view text, std::string_view outcome = {}) {
    std::string line = std::string(title) + ": " + std::string(text);
    if (!outcome.empty())
        line += " -> " + std::string(outcome);
    std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace

UiServices& ui() {
    return *installed;
}

void setUi(UiServices* services) {
    installed = services ? services : &consoleUi;
}

// The current services are captured before the new ones are installed. Scopes that nest restore
// correctly only when they are destroyed in reverse order.
ScopedUi::ScopedUi(UiServices& services) : previous_(&ui()) {
    setUi(&services);
}

ScopedUi::~ScopedUi() {
    setUi(previous_);
}

void ConsoleUi::showError(std::string_view title, std::string_view text) {
    say(title, text);
}

void ConsoleUi::showMessage(std::string_view title, std::string_view text) {
    say(title, text);
}

// Logs the refusal and answers No.
bool ConsoleUi::askYesNo(std::string_view title, std::string_view text) {
    say(title, text, "No");
    return false;
}

Answer ConsoleUi::askYesNoCancel(std::string_view title, std::string_view text) {
    say(title, text, "Cancel");
    return Answer::Cancel;
}

// The label is logged; the initial text is ignored.
std::optional<std::string> ConsoleUi::promptText(std::string_view title, std::string_view label,
                                                 std::string_view) {
    say(title, label, "cancelled");
    return std::nullopt;
}

std::optional<std::string> ConsoleUi::openFile(const FileDialogRequest& request) {
    say(request.title, "open a file", "cancelled");
    return std::nullopt;
}

std::vector<std::string> ConsoleUi::openFiles(const FileDialogRequest& request) {
    say(request.title, "open files", "cancelled");
    return {};
}

std::optional<std::string> ConsoleUi::saveFile(const FileDialogRequest& request) {
    say(request.title, "save a file", "cancelled");
    return std::nullopt;
}

std::optional<DirectoryDialogEntry> ConsoleUi::directoryDialog(std::string_view title,
                                                               std::string_view) {
    say(title, "choose a directory", "cancelled");
    return std::nullopt;
}

std::optional<FontChoice> ConsoleUi::chooseFont(std::string_view title, const FontChoice&) {
    say(title, "choose a font", "cancelled");
    return std::nullopt;
}

std::optional<std::uint32_t> ConsoleUi::chooseColor(std::string_view title, std::uint32_t) {
    say(title, "choose a colour", "cancelled");
    return std::nullopt;
}

} // namespace platform
