/*
 * Registers the analysis commands with a CommandRegistry. Each command is a lambda that holds a
 * copy of one shared_ptr to a Context, so the grep and report options and the single plot,
 * cross-reference and binary windows last as long as any registered command does. Commands read
 * the active document through the session's editor, ask through modal dialogs, and land on results
 * through analysisHost().openFileAtLine or ShowDefinition. The globals, structures and metrics
 * commands also register a predicate that is true only while the active document's language is C.
 * The QPointer fields turn null when their window is destroyed, so a command can tell whether an
 * earlier window is still open.
 */
#include "analysis/ui/analysis_commands.h"

#include "analysis/analysis_host.h"
#include "analysis/analysis_messages.h"
#include "analysis/analysis_session.h"
#include "analysis/c/call_graph.h"
#include "analysis/c/scan_support.h"
#include "analysis/definition/definition_search.h"
#include "analysis/grep/grep_command.h"
#include "analysis/metrics/audit_report.h"
#include "analysis/metrics/function_metrics.h"
#include "analysis/metrics/plot_data.h"
#include "analysis/symbol_usage.h"
#include "analysis/ui/binary_editor_window.h"
#include "analysis/ui/grep_dialog.h"
#include "analysis/ui/list_dialogs.h"
#include "analysis/ui/metrics_dialog.h"
#include "analysis/ui/metrics_plot_window.h"
#include "analysis/ui/obj_xref_dialogs.h"
#include "analysis/ui/report_dialog.h"
#include "base/base_messages.h"
#include "base/commands/command_ids.h"
#include "base/commands/command_registry.h"
#include "base/report.h"
#include "editor/editor_messages.h"
#include "editor/language/function_list.h"
#include "editor/language/language.h"
#include "editor/text/document.h"
#include "editor/text/editor.h"
#include "editor/window/editor_window.h"
#include "platform/ui_services.h"
#include "project/settings/settings.h"

#include <QApplication>
#include <QPointer>
#include <filesystem>
#include <memory>

namespace scrib {

namespace {

// State shared by every registered command; the QPointer fields let a command find and close or
// raise the window it opened last time.
struct Context {
    AnalysisSession& session;
    // May return null; refresh() checks for that.
    std::function<EditorWindow*()> activeWindow;
    QPointer<QWidget> mainWindow;
    // One GrepState for all Find in files calls, so whatever one dialog leaves in it is what the
    // next dialog is given.
    GrepState grep;
    ReportOptions report;                // kept while the program runs
    // fileMetrics closes the previous plot before it creates a new one.
    QPointer<MetricsPlotWindow> plot;    // one at a time
    QPointer<ObjXrefDialog> objXref;     // one at a time
    QPointer<BinaryEditorWindow> binary; // one at a time

    Editor& editor() const { return session.editor(); }
    void refresh() const {
        if (EditorWindow* window = activeWindow())
            window->refresh();
    }
    // False with no active document or no language; this is the enable predicate of the C-only
    // commands.
    bool cDocument() const {
        const Document* document = editor().activeDocument();
        return document && document->language && document->language->isC();
    }
};

// The identifier at the caret when it is no keyword: the pattern a search starts with.
std::string wordAtCaret(const Context& context) {
    // Returns an empty string when there is no view, the caret is on the sentinel line, past the
    // line's end, off an identifier character, or on a keyword. The dialog then starts with no
    // pattern.
    const Editor& editor = context.editor();
    const EditView* view = editor.activeView;
    if (!view || view->caretLine == view->document->sentinel)
        return {};
    const std::string_view line = view->caretLine->view();
    const auto column = static_cast<std::size_t>(view->caretColumn);
    // The size test comes first so that line[column] is never read past the end.
    if (column >= line.size() || !IsCIdentifierChar(line[column]))
        return {};
    std::string word = WordAtCaret(line, view->caretColumn);
    const Document& document = *view->document;
    if (document.language && IsKeyword(*document.language, word))
        return {};
    return word;
}

void findInFiles(Context& context) {
    GrepDialog dialog(context.grep, wordAtCaret(context), context.mainWindow);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The wait cursor covers only RunGrep and is restored right after it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RunGrep(context.grep.options);
    QApplication::restoreOverrideCursor();
}

void searchFunction(Context& context) {
    const auto name = platform::ui().promptText(MessageText(Msg::SearchFunctionTitle),
                                                MessageText(Msg::SearchFunctionPrompt), {});
    // Both a cancelled prompt (no value) and an empty name end the command silently.
    if (!name || name->empty())
        return;
    Document* where = nullptr;
    // On success the lookup sets `where` to the document that holds the function. It is read only
    // in that branch.
    if (FunctionEntry* function = FindFunctionInOpenDocuments(context.editor(), *name, &where))
        analysisHost().openFileAtLine(where->name, function->firstLineNumber);
    else
        ReportMessage(Msg::FunctionNotFound);
}

// Documents that are not C skip the dialog and count as accepted. For C, a cancel makes the caller
// stop.
bool askParserParameters(Context& context) {
    if (!context.cDocument())
        return true;
    ParserParametersDialog dialog(context.mainWindow);
    return dialog.exec() == QDialog::Accepted;
}

void showGlobals(Context& context) {
    Document* document = context.editor().activeDocument();
    if (!document || !askParserParameters(context))
        return;
    // The language's refresh hook is optional and runs only when set, before the session's globals
    // are read.
    if (document->language && document->language->identifierRefresh)
        document->language->identifierRefresh(context.editor());
    const GlobalList globals = context.session.globals();
    if (globals.empty()) {
        ReportMessage(Msg::NoGlobalsDefined);
        return;
    }
    std::vector<std::string> entries;
    for (const GlobalEntry& global : globals)
        entries.push_back(global.text);
    ChoiceDialog dialog(std::string(MessageText(Msg::GlobalsTitle)), entries, context.mainWindow);
    // chosen() below zero means no entry was picked.
    if (dialog.exec() != QDialog::Accepted || dialog.chosen() < 0)
        return;
    // The entries were built in the same order as globals, so the chosen index points back to the
    // matching entry.
    const GlobalEntry& chosen = globals[static_cast<std::size_t>(dialog.chosen())];
    analysisHost().openFileAtLine(chosen.file, chosen.line);
}

void showStructures(Context& context) {
    Document* document = context.editor().activeDocument();
    if (!document || !askParserParameters(context))
        return;
    StructureList& list = context.session.structures();
    // Cleared before each scan so that structures from an earlier run do not pile up in the
    // session's list.
    list.clear();
    {
        IncludeFollower includes = context.session.includeFollower();
        ScanProgress progress;
        progress.file(document->name);
        ScanStructures(*document, includes, list);
    }
    if (list.entries().empty()) {
        ReportMessage(Msg::NoStructuresDefined);
        return;
    }
    std::vector<std::string> entries;
    // Each entry reads "name<TAB>file".
    for (const auto& entry : list.entries())
        entries.push_back(entry->name + "\t" + entry->fileName());
    ChoiceDialog dialog(std::string(MessageText(Msg::StructuresTitle)), entries,
                        context.mainWindow);
    if (dialog.exec() != QDialog::Accepted || dialog.chosen() < 0)
        return;
    const StructEntry& entry = *list.entries()[static_cast<std::size_t>(dialog.chosen())];
    DefinitionHit hit;
    hit.name = entry.name;
    hit.line = entry.firstLineNumber;
    // A structure still tied to a document is shown from that document's line range. Otherwise the
    // text and file saved during the scan are used.
    if (entry.document) {
        hit.document = entry.document;
        hit.firstLine = entry.firstLineNumber;
        hit.lastLine = entry.lastLineNumber;
    } else {
        hit.text = entry.savedText;
        hit.file = entry.savedFile;
    }
    ShowDefinition(context.editor(), hit, entry.name, DefinitionMode::Show);
}

// The active C document with its function list refreshed; none (and the
// transient message) when it has no functions.
Document* documentWithFunctions(Context& context) {
    Document* document = context.editor().activeDocument();
    if (!document)
        return nullptr;
    // Refreshed first so the list matches the document's current text.
    RefreshFunctionList(context.editor(), *document);
    if (document->functionList.empty()) {
        // Reported in the host's output, not in a dialog.
        context.editor().host().printOutput(MessageText(Msg::NoFunctionsDefined));
        return nullptr;
    }
    return document;
}

// The metrics dialog for function `index` of the document, then for the next
// one (after the last, the first) while the user asks for it.
void showMetricsFrom(Context& context, Document& document, std::size_t index) {
    for (;;) {
        const FunctionEntry& function = *document.functionList[index];
        // No metrics stops the loop with an error that names the function.
        const std::optional<FunctionMetrics> metrics = MeasureFunction(document, function);
        if (!metrics) {
            platform::ui().showError(MessageText(Msg::ErrorTitle),
                                     MessageFormat(Msg::EmptyFunction, function.name));
            return;
        }
        MetricsDialog dialog(*metrics, context.mainWindow);
        // Any result other than kNextFunction, closing the dialog included, ends the loop.
        if (dialog.exec() != MetricsDialog::kNextFunction)
            return;
        // Wraps around: with three functions, index 2 goes on to 0.
        index = (index + 1) % document.functionList.size();
    }
}

void functionMetrics(Context& context) {
    Document* document = documentWithFunctions(context);
    if (!document)
        return;
    std::vector<std::string> names;
    for (const auto& function : document->functionList)
        names.push_back(function->name);
    ChoiceDialog dialog(std::string(MessageText(Msg::FunctionListTitle)), names,
                        context.mainWindow);
    dialog.setObjectName(QStringLiteral("FunctionList"));
    if (dialog.exec() != QDialog::Accepted || dialog.chosen() < 0)
        return;
    showMetricsFrom(context, *document, static_cast<std::size_t>(dialog.chosen()));
}

// The plot of the active document's functions; "Select" in its companion shows
// the metrics of a function of the document active then.
void fileMetrics(Context& context) {
    Document* document = documentWithFunctions(context);
    if (!document)
        return;
    // Only one plot at a time: the previous one is closed first.
    if (context.plot)
        context.plot->close();
    // Context is captured by reference; it is the object owned by the shared_ptr that the
    // registered commands hold.
    context.plot = new MetricsPlotWindow(
        BuildPlotData(*document), document->name,
        [&context](const std::string& name) {
            // Select works on whatever document is active when it is pressed, not on the plotted
            // one, and looks the function up by name. A name that is not found does nothing.
            Document* active = documentWithFunctions(context);
            if (!active)
                return;
            for (std::size_t i = 0; i < active->functionList.size(); ++i)
                if (active->functionList[i]->name == name) {
                    showMetricsFrom(context, *active, i);
                    return;
                }
        },
        context.mainWindow);
    context.plot->show();
}

// Where object files are looked for first: the open project's output
// directory, else the current one.
std::string objectDirectory() {
    const Project& project = ideState().project;
    // Needs all three: a project name, a make setup and a non-empty output directory.
    if (!project.name.empty() && project.make && !project.make->makeDir.empty())
        return project.make->makeDir;
    // The error_code overload does not throw; if the current directory cannot be read, the string
    // is empty.
    std::error_code error;
    return std::filesystem::current_path(error).string();
}

// The modules chosen in a directory, then the modeless cross-reference dialog
// over them.
void objXref(Context& context) {
    ModuleChoiceDialog choice(objectDirectory(), context.mainWindow);
    if (choice.exec() != QDialog::Accepted)
        return;
    // Only one cross-reference dialog at a time: the previous one is closed first.
    if (context.objXref)
        context.objXref->close();
    context.objXref = new ObjXrefDialog(choice.files(), context.mainWindow);
    context.objXref->show();
}

// The binary editor gets the focus when open; otherwise it opens on a chosen file.
void openBinary(Context& context) {
    // An open binary editor is raised and focused instead of asking for a file.
    if (context.binary) {
        context.binary->activateWindow();
        context.binary->raise();
        return;
    }
    platform::FileDialogRequest request;
    request.title = MessageText(Msg::BinaryOpenTitle);
    request.filter = "*.*|*.*|";
    const auto path = platform::ui().openFile(request);
    if (!path)
        return;
    auto* window = new BinaryEditorWindow(*path, context.mainWindow);
    // A file that could not be opened leaves no window behind. context.binary is set only on
    // success.
    if (!window->isOpen()) {
        delete window;
        platform::ui().showError(MessageText(Msg::ErrorTitle),
                                 MessageFormat(Msg::BinaryNotFound, *path));
        return;
    }
    context.binary = window;
    window->show();
}

void audit(Context& context) {
    ReportDialog dialog(context.report, context.mainWindow);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Collected before the wait cursor goes up.
    const std::vector<Document*> documents = OpenCDocuments(context.editor());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The callback decides whether an existing report file may be erased. It restores the normal
    // cursor while the yes/no question is shown, then sets the wait cursor again.
    const ReportResult result = WriteAuditReport(
        context.editor(), documents, context.report,
        [](const std::string& file) {
            QApplication::restoreOverrideCursor();
            const bool erase = platform::ui().askYesNo(MessageText(Msg::ReportTitle),
                                                       MessageFormat(Msg::ReportEraseFile, file));
            QApplication::setOverrideCursor(Qt::WaitCursor);
            return erase;
        },
        std::chrono::system_clock::now());
    QApplication::restoreOverrideCursor();
    // Only CannotWrite is reported; any other result ends without a message.
    if (result == ReportResult::CannotWrite)
        platform::ui().showError(MessageText(Msg::ErrorTitle),
                                 MessageFormat(Msg::ReportCannotWrite, context.report.file));
}

} // namespace

void RegisterAnalysisCommands(CommandRegistry& registry, AnalysisSession& session,
                              std::function<EditorWindow*()> activeWindow, QWidget* mainWindow) {
    // The grep state, the report options and the three window pointers all start empty.
    auto context = std::make_shared<Context>(
        Context{session, std::move(activeWindow), mainWindow, {}, {}, {}, {}, {}});
    registry.add(cmd::SearchDefinition, [context](const CommandCall& call) {
        // The kShowVariant parameter, used for "Show definition", selects Show. Anything else
        // selects GoTo.
        const DefinitionMode mode =
            call.param == kShowVariant ? DefinitionMode::Show : DefinitionMode::GoTo;
        SearchDefinitionCommand(context->editor(), mode, call.text);
        // The active window is redrawn after the search, since it may have moved the caret or
        // opened a file.
        context->refresh();
    });
    registry.add(cmd::SymbolUsage, [context](const CommandCall& call) {
        SymbolUsageCommand(context->editor(), call.text);
    });
    registry.add(cmd::FindInFiles, [context](const CommandCall&) { findInFiles(*context); });
    registry.add(cmd::SearchFunction, [context](const CommandCall&) { searchFunction(*context); });
    // This second lambda is the enable predicate: the command is available only for a C document.
    registry.add(
        cmd::ShowGlobals, [context](const CommandCall&) { showGlobals(*context); },
        [context] { return context->cDocument(); });
    registry.add(
        cmd::FunctionMetrics, [context](const CommandCall&) { functionMetrics(*context); },
        [context] { return context->cDocument(); });
    registry.add(
        cmd::FileMetrics, [context](const CommandCall&) { fileMetrics(*context); },
        [context] { return context->cDocument(); });
    registry.add(cmd::OpenBinary, [context](const CommandCall&) { openBinary(*context); });
    registry.add(cmd::ObjXref, [context](const CommandCall&) { objXref(*context); });
    registry.add(cmd::Audit, [context](const CommandCall&) { audit(*context); });
    registry.add(
        cmd::StructuresList, [context](const CommandCall&) { showStructures(*context); },
        [context] { return context->cDocument(); });
}

} // namespace scrib
