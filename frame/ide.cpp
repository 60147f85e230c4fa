/*
 * Ties the editor core to the main frame, the command dispatcher, autosave, the clipboard and the
 * instance channel. The constructor wires the frame's callbacks and registers every command group.
 * start() applies settings, opens files from the command line or the session, and may begin
 * autosave. Editor windows are found only through the MDI sub-windows, skipping detached ones.
 * Clipboard exchange and on-disk checks follow the application's active state.
 */
#include "frame/ide.h"

#include "base/commands/command_ids.h"
#include "base/report.h"
#include "editor/text/document_list.h"
#include "editor/text/document_load.h"
#include "editor/text/undo.h"
#include "editor/view/status_line.h"
#include "editor/window/editor_commands.h"
#include "editor/window/qt_clipboard.h"
#include "editor/window/search_commands.h"
#include "frame/autosave/autosave.h"
#include "frame/frame_commands.h"
#include "frame/frame_messages.h"
#include "frame/output/output_window.h"
#include "frame/session.h"
#include "frame/ui/editor_sub_window.h"
#include "frame/ui/main_frame.h"
#include "platform/ipc/local_socket_channel.h"
#include "platform/qt/codepage.h"
#include "platform/qt/qt_ui_services.h"
#include "platform/virtual_keys.h"
#include "project/settings/settings.h"

#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTimer>
#include <filesystem>

namespace scrib {

namespace {

std::string currentDirectory() {
    std::error_code error;
    return std::filesystem::current_path(error).string();
}

} // namespace

Ide::Ide(IdeOptions options) : options_(std::move(options)) {
    // Taken before any settings change the current directory, so start() can return to it.
    startDirectory_ = currentDirectory();
    editor_.setHost(this);
    clipboard_ = std::make_unique<QtClipboard>();
    autosave_ = std::make_unique<Autosave>(*this);
    editor_.setClipboard(clipboard_.get());
    look_.setFont(EditorFont("Courier", -13, 0));

    MenuLists lists;
    lists.recentlyClosed = [this] { return recentlyClosed_.names(); };
    lists.utilities = [] { return UtilityMenuItems(); };
    // Titles are listed in sub-window order, and activateWindow indexes that same list, so a menu
    // position maps to the matching window.
    lists.windowTitles = [this] {
        std::vector<std::string> titles;
        for (QMdiSubWindow* window : frame_->mdiArea()->subWindowList())
            titles.push_back(platform::toAnsi(window->windowTitle()));
        return titles;
    };
    lists.activeWindow = [this] {
        const auto windows = frame_->mdiArea()->subWindowList();
        // -1 when no sub-window is active.
        return static_cast<int>(windows.indexOf(frame_->mdiArea()->activeSubWindow()));
    };
    lists.activateWindow = [this](int index) {
        const auto windows = frame_->mdiArea()->subWindowList();
        if (index >= 0 && index < windows.size())
            frame_->mdiArea()->setActiveSubWindow(windows[index]);
    };
    // The frame is created here, so the lambdas above run only after frame_ is set.
    frame_ = std::make_unique<MainFrame>(dispatcher_, std::move(lists));
    setOutput(frame_->outputWindow());
    frame_->onCloseRequested = [this] { return confirmClose(); };
    frame_->onFileDropped = [this](const std::string& path) { openFileWindow(path); };
    connect(frame_->outputWindow(), &OutputWindow::focusReturned, this, [this] {
        if (EditorWindow* window = activeEditorWindow())
            window->setFocus();
    });
    // Only sub-windows holding an editor window update the editor's active view.
    connect(frame_->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (auto* window = sub ? qobject_cast<EditorWindow*>(sub->widget()) : nullptr)
            windowActivated(*window);
    });
    connect(
        qApp, &QGuiApplication::applicationStateChanged, this,
        [this](Qt::ApplicationState state) { exchangeClipboard(state == Qt::ApplicationActive); });

    // Untitled only when the base name is exactly "untitled": "/x/untitled" counts,
    // "/x/Untitled.c" is Open.
    dispatcher_.setDocumentState([this] {
        const Document* document = editor_.activeDocument();
        if (!document || !activeEditorWindow())
            return DocumentState::None;
        const auto slash = document->name.rfind('/');
        const std::string base = document->name.substr(slash == std::string::npos ? 0 : slash + 1);
        return base == "untitled" ? DocumentState::Untitled : DocumentState::Open;
    });
    dispatcher_.setUndoRecorder([this](const CommandCall& call) {
        // Undo takes records away; Cut, Paste and ID... record what they change themselves.
        if (!activeEditorWindow() || call.id == cmd::Undo || call.id == cmd::Cut ||
            call.id == cmd::Paste || call.id == cmd::IdLine)
            return;
        // The position is recorded before the command id, so undo can restore where the command
        // ran.
        RecordPosition(editor_);
        RecordAction(editor_, UndoKind::Command, static_cast<std::uint32_t>(call.id));
    });
    registerCommands();
    listenForOtherPrograms();
}

Ide::~Ide() {
    // Output, host and clipboard are detached before the frame goes, so teardown does not call
    // back into the Ide.
    setOutput(nullptr);
    editor_.setHost(nullptr);
    editor_.setClipboard(nullptr);
    // The windows go before the views they show.
    for (EditorWindow* window : editorWindows())
        if (auto* sub = subWindowOf(*window))
            static_cast<EditorSubWindow*>(sub)->detach();
    frame_.reset();
}

void Ide::registerCommands() {
    RegisterFileCommands(*this);
    RegisterWindowCommands(*this);
    RegisterHelpCommands(*this);
    RegisterKeyboardCommands(*this);
    RegisterUtilityCommands(*this);
    RegisterPrintCommands(*this);
    // Editor commands find their window lazily, through the active-window query at each call.
    RegisterEditorCommands(dispatcher_.registry(), editor_,
                           [this]() -> EditorWindow* { return activeEditorWindow(); });
    // Created after the other groups and registered in the same registry.
    search_ = std::make_unique<SearchCommands>(editor_, *this);
    search_->registerWith(dispatcher_.registry());
}

void Ide::setDebuggingQuery(std::function<bool()> query) {
    debugging_ = std::move(query);
    // The dispatcher calls back into debugging(), so later replacing or clearing the query needs
    // no new registration.
    dispatcher_.setDebugging([this] { return debugging(); });
}

void Ide::listenForOtherPrograms() {
    // Without an address there is no channel, and the run always counts as a first instance.
    if (options_.channelAddress.empty())
        return;
    channel_ = std::make_unique<platform::LocalSocketServer>(
        [this](const platform::ChannelRequest& request) { return runExternalCommand(request); });
    switch (channel_->listen(options_.channelAddress)) {
    case platform::LocalSocketServer::ListenResult::Listening:
        break;
    case platform::LocalSocketServer::ListenResult::TakenByAnother:
        // Another instance owns the address: this run becomes a second instance and keeps no
        // server.
        secondInstance_ = true;
        channel_.reset();
        break;
    case platform::LocalSocketServer::ListenResult::Failed:
        // Failure drops the server but still counts as a first instance.
        channel_.reset();
        break;
    }
}

void Ide::start(const StartupRequest& request) {
    saveSettingsAtExit_ = request.saveSettingsAtExit;
    // From here on, whether settings are saved follows the start-up request.
    ideState().savingEnabled = saveSettingsAtExit_;
    if (secondInstance_) {
        // The session belongs to the first instance.
        IdeState& state = ideState();
        state.settings.openFiles.clear();
        state.settings.currentFile.clear();
        state.project.openFiles.clear();
        state.project.currentFile.clear();
    }
    // Names on the command line are the shell's: resolve them before the
    // settings make the saved directory current.
    const OpenPlan plan = PlanFileArguments(request.fileArguments);
    ApplySettings(*this);
    PlaceFrame(*this);
    frame_->show();
    for (const std::string& name : plan.unmatched)
        ReportBadFileName(name);
    for (const std::string& file : plan.files)
        openFileWindow(file);
    // The debugger starts in the executable's directory, with the executable and its arguments
    // joined by blanks, for example "/bin/app -v x".
    if (plan.debug) {
        std::error_code error;
        std::filesystem::current_path(std::filesystem::path(plan.debug->executable).parent_path(),
                                      error);
        std::string text = plan.debug->executable;
        for (const std::string& argument : plan.debug->arguments)
            text += " " + argument;
        // Without a registered debugger command, an error is reported and nothing is dispatched.
        if (!dispatcher_.registry().contains(cmd::StartDebugger))
            ReportError(MessageFormat(Msg::DebuggerNotAvailable, plan.debug->executable));
        else
            dispatcher_.dispatch(CommandCall{cmd::StartDebugger, 0, text});
    }
    if (!plan.files.empty()) {
        // Files named on the command line: this run is not the session.
        saveSettingsAtExit_ = false;
        ideState().savingEnabled = false;
        if (QMdiSubWindow* first = frame_->mdiArea()->subWindowList().value(0))
            first->showMaximized();
    } else if (request.fileArguments.empty()) {
        if (request.restoreSession && !secondInstance_)
            RestoreSession(*this);
        else if (!ideState().settings.currentFile.empty())
            openFileWindow(ideState().settings.currentFile);
    } else {
        // Arguments were given but none named an openable file: the start directory, changed by
        // the settings, is made current again.
        std::error_code error;
        std::filesystem::current_path(startDirectory_, error);
    }
    // Not for a second instance, whose documents are the first one's, nor for a
    // debugging run.
    if (!secondInstance_ && !plan.debug &&
        (ideState().settings.editorFlags & EditorFlags::AutoSave))
        autosave_->start();
    frame_->activateWindow();
}

EditorWindow* Ide::activeEditorWindow() const {
    QMdiSubWindow* sub = frame_->mdiArea()->currentSubWindow();
    auto* window = sub ? qobject_cast<EditorWindow*>(sub->widget()) : nullptr;
    // Null when the current sub-window holds no editor window or holds a detached one.
    return window && !window->detached() ? window : nullptr;
}

std::vector<EditorWindow*> Ide::editorWindows() const {
    std::vector<EditorWindow*> windows;
    for (QMdiSubWindow* sub : frame_->mdiArea()->subWindowList())
        if (auto* window = qobject_cast<EditorWindow*>(sub->widget());
            window && !window->detached())
            windows.push_back(window);
    return windows;
}

QMdiSubWindow* Ide::subWindowOf(const EditorWindow& window) const {
    for (QMdiSubWindow* sub : frame_->mdiArea()->subWindowList())
        if (sub->widget() == &window)
            return sub;
    return nullptr;
}

void Ide::activate(EditorWindow& window) {
    if (QMdiSubWindow* sub = subWindowOf(window)) {
        if (sub->isMinimized())
            sub->showNormal();
        frame_->mdiArea()->setActiveSubWindow(sub);
    }
    window.setFocus();
    windowActivated(window);
}

EditorWindow* Ide::openFileWindow(std::string name) {
    // Example: "\"a b.c\"" becomes "a b.c"; a lone quote character is kept as is.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    if (name.empty())
        return nullptr;
    std::error_code error;
    if (name.front() != '/')
        name = std::filesystem::absolute(name, error).lexically_normal().string();
    for (EditorWindow* window : editorWindows())
        if (window->view().document->name == name) {
            activate(*window);
            return window;
        }
    // A new window takes the size of the window before it, cascaded below its
    // title, or fills the client (maximised) when that one is maximised or there
    // is none.
    QMdiSubWindow* previous = frame_->mdiArea()->currentSubWindow();
    const bool maximised = !previous || previous->isMaximized();
    QRect placement;
    if (previous && !maximised) {
        auto* editorSub = qobject_cast<EditorSubWindow*>(previous);
        placement = editorSub && editorSub->normalPlacement().isValid()
                        ? editorSub->normalPlacement()
                        : previous->geometry();
        // Example: a title bar 20 pixels high moves a previous window at (0,0, 400x300) to
        // (20,20), clipped to the client's size, then moved to the client's top-left if it still
        // sticks out.
        const int step = previous->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        placement.translate(step, step);
        const QRect client = frame_->mdiArea()->viewport()->rect();
        placement.setSize(placement.size().boundedTo(client.size()));
        if (!client.contains(placement))
            placement.moveTopLeft(client.topLeft());
    }

    // Set while opening, so a change of application state now does not start the on-disk check;
    // every exit path below clears it.
    openingFile_ = true;
    Document* document = FindDocument(editor_, name, true);
    EditView* view = document ? CreateView(editor_, *document) : nullptr;
    // Either a failed lookup or a failed view creation is reported as lack of memory.
    if (!view) {
        openingFile_ = false;
        ReportError(MessageText(Msg::NoMemoryForWindow));
        return nullptr;
    }
    auto* window = new EditorWindow(editor_, *view, *this);
    auto* sub = new EditorSubWindow(*this, window);
    frame_->mdiArea()->addSubWindow(sub);
    OpenIntoActiveDocument(editor_, name);
    editor_.recentFiles.record(name);
    titleChanged(*window);
    if (maximised) {
        sub->showMaximized();
    } else {
        sub->show();
        // Geometry is applied after show().
        sub->setGeometry(placement);
    }
    openingFile_ = false;
    // Clears any click-skip that exchangeClipboard may have set during the opening.
    window->ignoreNextClick(false);
    activate(*window);
    window->repaintAll();
    return window;
}

bool Ide::closeWindow(EditorWindow& window) {
    QMdiSubWindow* sub = subWindowOf(window);
    // False when the window has no sub-window or its close is refused.
    return sub && sub->close();
}

void Ide::editorWindowClosed() {
    // The status line is cleared when the last editor window closes.
    if (editorWindows().empty())
        showStatus({});
}

bool Ide::confirmClose() {
    // A second close request during closing is accepted without asking again.
    if (closing_)
        return true;
    if (!AskAboutModifiedFiles(*this))
        return false;
    closing_ = true;
    // Autosave stops before the session is saved, and only after the user has agreed to close.
    autosave_->stop();
    saveSession();
    return true;
}

void Ide::saveSession() {
    if (saveSettingsAtExit_)
        SaveSession(*this);
}

bool Ide::dispatchKey(int virtualKey, unsigned modifiers) {
    // Shift+F1 to Shift+F12 run the utilities, whatever the bare key is bound to.
    if (modifiers == keyflag::Shift && virtualKey >= platform::vk::F1 &&
        virtualKey <= platform::vk::function(12)) {
        // Only bare Shift counts; Shift+F1 gives UtilityFirst and Shift+F3 gives UtilityFirst + 2.
        dispatcher_.dispatch(cmd::UtilityFirst + virtualKey - platform::vk::F1);
        return true;
    }
    return dispatcher_.dispatchKey({virtualKey, modifiers});
}

void Ide::runCommand(int id, long param) {
    dispatcher_.dispatch(id, param);
}

void Ide::postCommand(int id, long param) {
    // Queued to the event loop, unlike runCommand, which dispatches at once.
    QTimer::singleShot(0, this, [this, id, param] { dispatcher_.dispatch(id, param); });
}

void Ide::showStatus(const std::string& text) {
    frame_->outputWindow()->setStatusText(text);
}

void Ide::windowActivated(EditorWindow& window) {
    // The view is switched only when it changed; the status line is refreshed every time.
    if (editor_.activeView != &window.view())
        ActivateView(editor_, &window.view());
    showStatus(StatusText(editor_));
}

void Ide::titleChanged(EditorWindow& window) {
    if (QMdiSubWindow* sub = subWindowOf(window))
        sub->setWindowTitle(
            platform::fromAnsi(WindowTitle(*window.view().document, currentDirectory())));
}

bool Ide::isMinimised(EditorWindow& window) {
    QMdiSubWindow* sub = subWindowOf(window);
    return sub && sub->isMinimized();
}

void Ide::showNotFound(std::string_view text) {
    frame_->outputWindow()->showError(text);
}

void Ide::printResult(std::string_view text) {
    OutputWindow& output = *frame_->outputWindow();
    output.addLine(text);
    output.expand();
    // The list is scrolled so the new line is visible.
    output.list()->scrollToBottom();
}

QWidget* Ide::dialogParent() {
    return frame_.get();
}

void Ide::deleteAutosaveCopy(Document& document) {
    autosave_->deleteCopy(document);
}

void Ide::showView(EditView& view) {
    // Views not hosted by an editor window are ignored.
    if (auto* window = qobject_cast<EditorWindow*>(view.window))
        activate(*window);
}

void Ide::printOutput(std::string_view text) {
    printResult(text);
}

void Ide::setWaitCursor(bool on) {
    // Qt stacks override cursors, so each call with true needs one with false.
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void Ide::documentStateChanged(Document& document) {
    // Every window showing the document gets a new title and a repaint.
    for (EditorWindow* window : editorWindows())
        if (window->view().document == &document) {
            titleChanged(*window);
            window->repaintAll();
        }
}

void Ide::exchangeClipboard(bool active) {
    if (active) {
        // On activation, the system clipboard text, if any, replaces the paste buffer.
        if (auto text = clipboard_->text())
            editor_.pasteBuffer = *text;
        // Files may have changed while another program was in front.
        if (!openingFile_ && !editorWindows().empty()) {
            // Deferred out of the state-change signal; the next click in the active window is then
            // skipped.
            QTimer::singleShot(0, this, [this] { CheckFilesChangedOnDisk(editor_); });
            if (EditorWindow* window = activeEditorWindow())
                window->ignoreNextClick(true);
        }
    } else if (!editor_.pasteBuffer.empty()) {
        clipboard_->setText(editor_.pasteBuffer);
    }
}

std::uint32_t Ide::runExternalCommand(const platform::ChannelRequest& request) {
    return RunExternalCommand(*this, request);
}

} // namespace scrib
