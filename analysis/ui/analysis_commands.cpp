#include "analysis/ui/analysis_commands.h"

#include "analysis/analysis_host.h"
#include "analysis/analysis_messages.h"
#include "analysis/analysis_session.h"
#include "analysis/c/call_graph.h"
#include "analysis/c/scan_support.h"
#include "analysis/definition/definition_search.h"
#include "analysis/grep/grep_command.h"
#include "analysis/symbol_usage.h"
#include "analysis/ui/grep_dialog.h"
#include "analysis/ui/list_dialogs.h"
#include "base/commands/command_ids.h"
#include "base/commands/command_registry.h"
#include "base/report.h"
#include "editor/language/language.h"
#include "editor/text/document.h"
#include "editor/text/editor.h"
#include "editor/window/editor_window.h"
#include "platform/ui_services.h"

#include <QApplication>
#include <QPointer>
#include <memory>

namespace scrib {

namespace {

struct Context {
    AnalysisSession& session;
    std::function<EditorWindow*()> activeWindow;
    QPointer<QWidget> mainWindow;
    GrepState grep;

    Editor& editor() const { return session.editor(); }
    void refresh() const {
        if (EditorWindow* window = activeWindow())
            window->refresh();
    }
    bool cDocument() const {
        const Document* document = editor().activeDocument();
        return document && document->language && document->language->isC();
    }
};

// The identifier at the caret when it is no keyword: the pattern a search starts with.
std::string wordAtCaret(const Context& context) {
    const Editor& editor = context.editor();
    const EditView* view = editor.activeView;
    if (!view || view->caretLine == view->document->sentinel)
        return {};
    const std::string_view line = view->caretLine->view();
    const auto column = static_cast<std::size_t>(view->caretColumn);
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
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RunGrep(context.grep.options);
    QApplication::restoreOverrideCursor();
}

void searchFunction(Context& context) {
    const auto name = platform::ui().promptText(MessageText(Msg::SearchFunctionTitle),
                                                MessageText(Msg::SearchFunctionPrompt), {});
    if (!name || name->empty())
        return;
    Document* where = nullptr;
    if (FunctionEntry* function = FindFunctionInOpenDocuments(context.editor(), *name, &where))
        analysisHost().openFileAtLine(where->name, function->firstLineNumber);
    else
        ReportMessage(Msg::FunctionNotFound);
}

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
    if (dialog.exec() != QDialog::Accepted || dialog.chosen() < 0)
        return;
    const GlobalEntry& chosen = globals[static_cast<std::size_t>(dialog.chosen())];
    analysisHost().openFileAtLine(chosen.file, chosen.line);
}

void showStructures(Context& context) {
    Document* document = context.editor().activeDocument();
    if (!document || !askParserParameters(context))
        return;
    StructureList& list = context.session.structures();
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
    for (const auto& entry : list.entries())
        entries.push_back(entry->name + "\t" + entry->fileName());
    ChoiceDialog dialog(std::string(MessageText(Msg::StructuresTitle)), entries, context.mainWindow);
    if (dialog.exec() != QDialog::Accepted || dialog.chosen() < 0)
        return;
    const StructEntry& entry = *list.entries()[static_cast<std::size_t>(dialog.chosen())];
    DefinitionHit hit;
    hit.name = entry.name;
    hit.line = entry.firstLineNumber;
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

} // namespace

void RegisterAnalysisCommands(CommandRegistry& registry, AnalysisSession& session,
                              std::function<EditorWindow*()> activeWindow, QWidget* mainWindow) {
    auto context =
        std::make_shared<Context>(Context{session, std::move(activeWindow), mainWindow, {}});
    registry.add(cmd::SearchDefinition, [context](const CommandCall& call) {
        const DefinitionMode mode =
            call.param == kShowVariant ? DefinitionMode::Show : DefinitionMode::GoTo;
        SearchDefinitionCommand(context->editor(), mode, call.text);
        context->refresh();
    });
    registry.add(cmd::SymbolUsage, [context](const CommandCall& call) {
        SymbolUsageCommand(context->editor(), call.text);
    });
    registry.add(cmd::FindInFiles, [context](const CommandCall&) { findInFiles(*context); });
    registry.add(cmd::SearchFunction, [context](const CommandCall&) { searchFunction(*context); });
    registry.add(
        cmd::ShowGlobals, [context](const CommandCall&) { showGlobals(*context); },
        [context] { return context->cDocument(); });
    registry.add(
        cmd::StructuresList, [context](const CommandCall&) { showStructures(*context); },
        [context] { return context->cDocument(); });
}

} // namespace scrib
