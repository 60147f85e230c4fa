/*
 * Connects the debug engine to the debugger's value displays: the Auto and Locals output tabs, the
 * watch window, the hover tooltip, the registers window and the Evaluate symbol message. Each view
 * reads the stopped program through dbg::InspectFrames at the current frame, and its callback
 * fills text or values. The watches live in watches_ and outlive the window, which watchWindow
 * creates on first use. showRows copies watches_ into the window's rows and does nothing until
 * that window exists. stopped() is the refresh point after each stop: it refills only the output
 * tab on show, the registers window if visible, and every watch.
 */
#include "debugger/ui/value_views.h"

#include "base/commands/command_ids.h"
#include "base/commands/command_registry.h"
#include "base/messages.h"
#include "base/output_pane.h"
#include "debugger/debug/engine.h"
#include "debugger/debugger_messages.h"
#include "debugger/eval/frame_values.h"
#include "debugger/ui/debugger_windows.h"
#include "editor/text/document.h"
#include "editor/text/text_line.h"
#include "editor/view/caret_commands.h"
#include "platform/ui_services.h"

#include <QTreeWidget>

namespace scrib {

namespace {

using dbg::FrameValues;
using dbg::StackFrame;

} // namespace

ValueViews::ValueViews(dbg::DebugEngine& engine, DebuggerWindows& windows, const Editor& editor)
    : engine_(engine), windows_(windows), editor_(editor),
      tooltip_(windows, [this](const std::string& word) { return hoverText(word); }) {}

ValueViews::~ValueViews() = default;

void ValueViews::registerCommands(CommandRegistry& registry) {
    registry.add(cmd::Watches, [this](const CommandCall&) { showWatches(); });
    // Evaluate symbol is enabled only while the program is stopped and a document is active, since
    // it reads the word at the caret.
    registry.add(
        cmd::EvaluateSymbol, [this](const CommandCall&) { evaluateAtCaret(); },
        [this] { return engine_.stopped() && windows_.activeDocument() != nullptr; });
    registry.add(
        cmd::Cpu, [this](const CommandCall&) { showRegisters(); },
        [this] { return engine_.stopped(); });
    // The watch window opens only when a watch was really added; a cancelled prompt or a refused
    // expression leaves it as it was.
    registry.add(cmd::InsertWatch, [this](const CommandCall&) {
        if (insertWatch())
            showWatches();
    });
    registry.add(
        cmd::DeleteWatch,
        [this](const CommandCall&) {
            // Table rows are in the same order as watches_ because showRows builds them in that
            // order, so the row index is the watch index; with no current item the index is -1,
            // which removeWatch ignores.
            if (window_)
                removeWatch(window_->table()->indexOfTopLevelItem(window_->table()->currentItem()));
        },
        [this] { return window_ && window_->isVisible() && window_->table()->currentItem(); });
}

void ValueViews::runChanged(bool running) {
    tooltip_.setActive(running);
}

void ValueViews::installTabs() {
    // Choosing one of these tabs refills it; stopped() refills only the tab that is already
    // showing.
    output().setTabHandler(output_tab::DebugAuto, [this] { fillAuto(); });
    output().setTabHandler(output_tab::DebugLocals, [this] { fillLocals(); });
}

// The tab that is not current is not refilled here; its handler fills it when it is chosen.
void ValueViews::stopped() {
    if (output().currentTag() == output_tab::DebugLocals)
        fillLocals();
    if (output().currentTag() == output_tab::DebugAuto)
        fillAuto();
    if (registers_ && registers_->isVisible())
        showRegisters();
    refreshWatches();
}

// One line for every parameter and local of the function where the program stopped.
void ValueViews::fillLocals() {
    OutputPane& pane = output();
    // Drops any activate handler on the tab before its lines are replaced.
    pane.setActivateHandler(output_tab::DebugLocals, nullptr);
    pane.clearAndExpand();
    // If the callback never runs, the pane stays empty after the clear above.
    dbg::InspectFrames(engine_, [&](const FrameValues& values, const std::vector<StackFrame>&) {
        for (const std::string& line : values.locals(values.currentFrame()))
            pane.addLine(line);
    });
}

// The values on the lines around the current one (their text as the editor
// has it), and what the calls just stepped over returned.
void ValueViews::fillAuto() {
    OutputPane& pane = output();
    pane.setActivateHandler(output_tab::DebugAuto, nullptr);
    pane.clearAndExpand();
    // The return values of stepped-over calls are read once, before the frames are inspected, and
    // passed to autos.
    const std::vector<dbg::CapturedReturn> returns = engine_.capturedReturns();
    Document* document = windows_.activeDocument();
    // Maps a line number to that line's text; it gives an empty string when no document is active,
    // lineAt finds no line, or the line is the sentinel.
    const auto sourceLine = [document](dbg::LineNumber number) {
        TextLine* line = document ? document->lineAt(number) : nullptr;
        return line && line != document->sentinel ? std::string(line->view()) : std::string();
    };
    dbg::InspectFrames(engine_, [&](const FrameValues& values, const std::vector<StackFrame>&) {
        for (const std::string& line : values.autos(values.currentFrame(), sourceLine, returns))
            pane.addLine(line);
    });
}

bool ValueViews::insertWatch() {
    const auto expression = platform::ui().promptText(MessageText(Msg::InsertWatchTitle),
                                                      MessageText(Msg::InsertWatchLabel), "");
    // A cancelled prompt (no value) or empty text adds nothing and returns false, so the caller
    // does not show the window.
    return expression && !expression->empty() && addWatch(*expression);
}

bool ValueViews::addWatch(const std::string& expression) {
    std::optional<std::string> value;
    bool inRegister = false;
    // InspectFrames' return value decides whether the errors below apply; when it is false,
    // neither check fires and the watch is added with an empty value.
    const bool stopped =
        dbg::InspectFrames(engine_, [&](const FrameValues& values, const std::vector<StackFrame>&) {
            const dbg::EvalResult result =
                dbg::Evaluate(values.scope(values.currentFrame()), expression);
            // A failed evaluation leaves value empty and inRegister false, which the second check
            // below reports.
            if (!result)
                return;
            inRegister = result.value->inRegister;
            value = values.valueText(values.currentFrame(), expression);
        });
    // A variable held in a register is refused even though it evaluated.
    if (stopped && inRegister) {
        platform::ui().showError(MessageText(Msg::WatchTitle),
                                 MessageText(Msg::CantWatchRegisterVariable));
        return false;
    }
    if (stopped && !value) {
        platform::ui().showError(MessageText(Msg::WatchTitle),
                                 MessageFormat(Msg::EvalFailed, expression));
        return false;
    }
    // A watch with the same text is removed and the new one appended, so adding an existing
    // expression again moves it to the bottom with changed cleared.
    std::erase_if(watches_, [&](const Watch& watch) { return watch.expression == expression; });
    watches_.push_back({expression, value.value_or(""), false});
    showRows();
    return true;
}

void ValueViews::removeWatch(int index) {
    if (index < 0 || index >= static_cast<int>(watches_.size()))
        return;
    watches_.erase(watches_.begin() + index);
    showRows();
}

void ValueViews::showWatches() {
    WatchWindow& window = watchWindow();
    // The window is created on the line above, so showRows has somewhere to put the rows before
    // the window is shown.
    showRows();
    window.show();
    window.raise();
}

WatchWindow& ValueViews::watchWindow() {
    // Created once and wired once; later calls return the same window, whose callbacks use this
    // object.
    if (!window_) {
        window_ = std::make_unique<WatchWindow>(windows_.dialogParent());
        window_->onInsert = [this] { insertWatch(); };
        window_->onDelete = [this](int index) { removeWatch(index); };
        window_->onEdited = [this](int index, const std::string& expression) {
            // The index comes from the table and is checked against watches_ in case the two
            // differ.
            if (index < 0 || index >= static_cast<int>(watches_.size()))
                return;
            // The value is cleared so refreshWatches does not mark the edited row as changed; it
            // recomputes every watch, so an unchanged watch that was bold loses its bold.
            watches_[static_cast<std::size_t>(index)] = {expression, {}, false};
            refreshWatches();
        };
    }
    return *window_;
}

RegistersWindow& ValueViews::registersWindow() {
    if (!registers_)
        registers_ = std::make_unique<RegistersWindow>(windows_.dialogParent());
    return *registers_;
}

void ValueViews::showRegisters() {
    // Nothing is shown when the engine gives no context.
    if (const auto context = engine_.context())
        registersWindow().showState(*context);
}

// Every watch evaluated again; a value whose text changed is marked.
void ValueViews::refreshWatches() {
    if (watches_.empty())
        return;
    // If the callback does not run, values and flags stay as they were and the rows are only
    // redrawn.
    dbg::InspectFrames(engine_, [&](const FrameValues& values, const std::vector<StackFrame>&) {
        for (Watch& watch : watches_) {
            // A failed evaluation stores the EvalFailedValue text, which is compared like any
            // other value at the next refresh.
            const std::string value = values.valueText(values.currentFrame(), watch.expression)
                                          .value_or(std::string(MessageText(Msg::EvalFailedValue)));
            // A first value is never marked: "" then "3" is unchanged, "3" then "4" is changed,
            // and "4" then "4" clears the mark.
            watch.changed = !watch.value.empty() && value != watch.value;
            watch.value = value;
        }
    });
    showRows();
}

void ValueViews::showRows() {
    if (!window_)
        return;
    std::vector<WatchWindow::Row> rows;
    for (const Watch& watch : watches_)
        rows.push_back({watch.expression, watch.value, watch.changed});
    window_->setRows(rows);
}

void ValueViews::evaluateAtCaret() {
    // An empty word (no identifier at the caret) shows no message at all.
    const std::string word = WordAtCaret(editor_);
    if (word.empty())
        return;
    std::string text;
    dbg::InspectFrames(engine_, [&](const FrameValues& values, const std::vector<StackFrame>&) {
        const dbg::EvalResult result = dbg::Evaluate(values.scope(values.currentFrame()), word);
        // text stays empty when Evaluate fails, and the empty text is then reported as a symbol
        // not found.
        if (result)
            text = values.formatter().line(word, *result.value);
    });
    if (text.empty())
        platform::ui().showError(MessageText(Msg::EvaluateSymbolTitle),
                                 MessageFormat(Msg::EvalSymbolNotFound, word));
    else
        platform::ui().showMessage(MessageText(Msg::EvaluateSymbolTitle), text);
}

std::string ValueViews::hoverText(const std::string& expression) const {
    std::string text;
    dbg::InspectFrames(engine_, [&](const FrameValues& values, const std::vector<StackFrame>&) {
        const dbg::EvalResult result =
            dbg::Evaluate(values.scope(values.currentFrame()), expression);
        // Evaluate is checked first so that a failing expression leaves text empty, the value the
        // tooltip gets for "nothing to show".
        if (result)
            text = values.evaluate(values.currentFrame(), expression, {false, 255});
    });
    return text;
}

} // namespace scrib
