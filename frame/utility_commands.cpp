/*
 * Registers the commands of the user's utilities and of the Execute dialog. A utility command
 * finds its Utility in the settings when it is called and takes a snapshot of the editor state as
 * TemplateValues. It then expands the program, arguments and start directory and starts the
 * program without waiting for it. All these commands share one UtilityRunner through a shared_ptr.
 * The runner holds the started processes and the request last entered in the Execute dialog.
 * UtilityMenuItems gives the menu its list of utilities with their Shift+F key texts.
 */
#include "base/commands/command_ids.h"
#include "base/messages.h"
#include "base/report.h"
#include "editor/text/block.h"
#include "editor/text/editor.h"
#include "editor/view/caret_commands.h"
#include "frame/frame_commands.h"
#include "frame/frame_messages.h"
#include "frame/ide.h"
#include "frame/ui/execute_dialog.h"
#include "frame/ui/main_frame.h"
#include "frame/utilities/utility_templates.h"
#include "platform/command_line.h"
#include "platform/process.h"
#include "platform/ui_services.h"
#include "project/settings/settings.h"

#include <QString>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <vector>

namespace scrib {

namespace {

// Searched on each call, so edited settings take effect at once. The result points into the
// settings' vector, and is null when no utility has the id.
const Utility* utilityOf(int command) {
    const std::vector<Utility>& utilities = ideState().settings.utilities;
    auto found = std::ranges::find(utilities, command, &Utility::id);
    return found == utilities.end() ? nullptr : &*found;
}

// Strips only blanks, not tabs, from both ends. Text made only of blanks gives an empty string.
std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

TemplateValues valuesNow(Ide& ide) {
    TemplateValues values;
    std::error_code error;
    // The error_code overload does not throw. On failure it yields an empty path, so DIR expands
    // to nothing.
    values.directory = std::filesystem::current_path(error).string();
    const Project& project = ideState().project;
    if (project.isOpen() && !project.outputName.empty())
        values.executable = project.outputName.find('/') == std::string::npos
                                ? project.projectPath + "/" + project.outputName
                                : project.outputName;
    values.ask = [] {
        return platform::ui().promptText(MessageText(Msg::ProgramArgumentsTitle),
                                         MessageText(Msg::ProgramArgumentsTitle), {});
    };
    Editor& editor = ide.editor();
    EditorWindow* window = ide.activeEditorWindow();
    // Without an active window or view, only DIR, EXE and the prompt are set, and every other
    // value stays empty.
    if (!window || !editor.activeView)
        return values;
    const EditView& view = *editor.activeView;
    values.file = view.document->name;
    // The window id is written in hex after "0x"; for example, 255 becomes "0xff".
    values.windowHandle = "0x" + QString::number(window->winId(), 16).toStdString();
    values.word = WordAtCaret(editor);
    // A caret on the sentinel is on no line, so the line is taken as empty.
    const std::string_view line =
        view.caretLine == view.document->sentinel ? std::string_view() : view.caretLine->view();
    // The caret column is clamped to the line, then moved forward over letters, digits and
    // underscores to the end of the word. Example: in "foo_bar(x)" with the caret at column 2,
    // CURSOR is "foo_bar".
    std::size_t end =
        std::min<std::size_t>(static_cast<std::size_t>(view.caretColumn), line.size());
    while (end < line.size() &&
           (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_'))
        ++end;
    values.lineToWord = std::string(line.substr(0, end));
    if (const std::optional<Block> block = FindBlock(editor)) {
        values.selection = BlockText(*block);
        // A block whose start and end lines differ is flagged, and that makes a SELECTION variable
        // fail the expansion.
        values.selectionMultiLine = block->startLine != block->endLine;
    }
    return values;
}

// Runs without waiting; the processes are kept until they end so none is left
// unreaped.
class UtilityRunner {
public:
    void run(Ide& ide, const Utility& utility) {
        const TemplateValues values = valuesNow(ide);
        // ASK may prompt only in the arguments. The program name and the start directory pass
        // false.
        const Expansion program = ExpandUtilityTemplate(utility.program, values, false);
        const Expansion arguments = ExpandUtilityTemplate(utility.arguments, values, true);
        const Expansion directory = ExpandUtilityTemplate(utility.startDirectory, values, false);
        // Any error stops the run. Only a multi-line selection is reported; a cancelled prompt or
        // a disallowed ASK ends it silently.
        for (const Expansion* expansion : {&program, &arguments, &directory}) {
            if (expansion->error == ExpansionError::MultiLineSelection) {
                ReportError(MessageText(Msg::MultiLineSelection));
                return;
            }
            if (expansion->error != ExpansionError::None)
                return;
        }
        // The program name and the directory are trimmed, while the arguments keep their expanded
        // form, including any blank added at the end.
        start({trimmed(program.text), arguments.text, trimmed(directory.text)});
    }

    // The program's name is one argument; the arguments split as a command line.
    void start(const ProgramRequest& request) {
        // Ended processes are dropped on each start, so the list only keeps ones that may still be
        // running.
        std::erase_if(running_, [](const auto& process) { return process->hasEnded(); });
        platform::ProcessOptions options;
        options.workingDirectory = request.directory;
        std::string error;
        auto process = platform::Process::start(
            platform::QuoteArgument(request.program) + " " + request.arguments, options, &error);
        if (!process) {
            ReportError(MessageFormat(Msg::UtilityNotStarted, request.program, error));
            return;
        }
        // The process object is kept so it lives on while the program runs.
        running_.push_back(std::move(process));
    }

    // The request last accepted in the Execute dialog, used to prefill the dialog the next time.
    ProgramRequest lastExecuted;

private:
    std::vector<std::unique_ptr<platform::Process>> running_;
};

} // namespace

void RegisterUtilityCommands(Ide& ide) {
    // Shared, so the handlers of every command refer to the same runner, which lives as long as
    // any of them is held.
    auto runner = std::make_shared<UtilityRunner>();
    CommandRegistry& registry = ide.dispatcher().registry();
    // Each id in the range is enabled only while a utility in the settings has that id.
    for (int id = cmd::UtilityFirst; id <= cmd::UtilityLast; ++id)
        registry.add(
            id,
            [&ide, runner, id](const CommandCall&) {
                if (const Utility* utility = utilityOf(id))
                    runner->run(ide, *utility);
            },
            [id] { return utilityOf(id) != nullptr; });
    registry.add(cmd::ExecuteDialog, [&ide, runner](const CommandCall&) {
        ExecuteDialog dialog(runner->lastExecuted, &ide.frame());
        if (dialog.exec() != QDialog::Accepted)
            return;
        runner->lastExecuted = dialog.request();
        // An accepted request with an empty program name is remembered but starts nothing.
        if (!runner->lastExecuted.program.empty())
            runner->start(runner->lastExecuted);
    });
}

std::vector<std::pair<int, std::string>> UtilityMenuItems() {
    std::vector<std::pair<int, std::string>> items;
    for (const Utility& utility : ideState().settings.utilities) {
        std::string text = utility.nickname;
        // Utilities with an id outside the range get no key text. Example: the id UtilityFirst+2
        // gets "\tShift+F3".
        if (utility.id >= cmd::UtilityFirst && utility.id <= cmd::UtilityLast)
            text += "\tShift+F" + std::to_string(utility.id - cmd::UtilityFirst + 1);
        items.emplace_back(utility.id, text);
    }
    return items;
}

} // namespace scrib
