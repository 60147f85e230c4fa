/*
 * Runs each test in its own temporary directory, with the program's stored settings deleted and a
 * fresh IDE that the test starts itself. startIde tears down any earlier IDE and the shared
 * IdeState, reloads settings, then starts, sizes and activates the frame. The helpers read the
 * document, caret and titles straight from the active window, and send keys to it. Dialog hooks
 * poll on a timer, owned by a private QObject, until the wanted modal widget appears.
 */
#include "tests/frame/ide_fixture.h"

#include "editor/text/editor.h"
#include "frame/output/output_window.h"
#include "frame/startup/command_line.h"
#include "frame/ui/main_frame.h"
#include "platform/registry.h"
#include "project/settings/compiler_root.h"
#include "project/settings/settings.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QtTest/QTest>
#include <cstdlib>
#include <filesystem>

namespace scrib::testing {

IdeTest::IdeTest() {
    std::error_code error;
    // The starting directory is kept for the destructor, and the tests run inside the temporary
    // directory so that relative names such as "missing.c" resolve there. The error_code overloads
    // keep a failure from throwing out of the constructor.
    startDirectory_ = std::filesystem::current_path(error).string();
    std::filesystem::current_path(dir.path(), error);
    // The compiler root of the build, so that the first run finds it by itself.
    if (const char* root = std::getenv("SCRIB_ROOT"))
        setProgramPath(std::string(root) + "/bin/scrib");
    // Deleting the stored key means each test starts from default settings, unaffected by earlier
    // tests.
    platform::registry().currentUser().deleteKey("Software\\mox\\Scrib");
}

IdeTest::~IdeTest() {
    // The IDE is destroyed before the shared state is cleared, so it never runs against a state
    // that has already been reset.
    ide.reset();
    ideState() = IdeState{};
    std::error_code error;
    std::filesystem::current_path(startDirectory_, error);
}

Ide& IdeTest::startIde(const std::vector<std::string>& arguments, IdeOptions options) {
    ide.reset();
    // The shared state is cleared before LoadSettings, so the settings come only from the store.
    // This is what lets a setting saved by closeIde reach the next start.
    ideState() = IdeState{};
    LoadSettings();
    ide = std::make_unique<Ide>(std::move(options));
    ide->start(ParseCommandLine(arguments));
    // A fixed frame size keeps row counts and cell positions the same from run to run.
    ide->frame().resize(900, 700);
    QApplication::processEvents();
    // The program is in front before the user clicks: that activation is not a click.
    [[maybe_unused]] const bool active = QTest::qWaitFor(
        [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }, 1000);
    QApplication::processEvents();
    // This clears each window's pending ignore-the-next-click flag, so the test's first mouse
    // click is handled like any other.
    for (EditorWindow* window : ide->editorWindows())
        window->ignoreNextClick(false);
    return *ide;
}

void IdeTest::closeIde() {
    ide->frame().close();
    QApplication::processEvents();
}

std::string IdeTest::file(const std::string& name, std::string_view bytes) {
    const std::string path = dir.file(name);
    testing_support::WriteFile(path, bytes);
    return path;
}

EditorWindow& IdeTest::window() const {
    EditorWindow* active = ide->activeEditorWindow();
    if (!active)
        throw std::logic_error("no active editor window");
    return *active;
}

std::string IdeTest::text() const {
    const Document& document = *window().view().document;
    std::string all;
    // Lines are walked from the first to the sentinel and joined with '\n', with no newline after
    // the last. So a file holding "hello\nworld\n" reads back as "hello\nworld".
    for (const TextLine* line = document.firstLine(); line != document.sentinel;
         line = line->next) {
        if (line != document.firstLine())
            all += '\n';
        all += line->view();
    }
    return all;
}

std::pair<int, int> IdeTest::caret() const {
    EditView& view = window().view();
    // The line comes from lineNumberOf the caret's line and counts from 1, as the tests show. The
    // column is the raw, zero-based caretColumn.
    return {view.document->lineNumberOf(view.caretLine), view.caretColumn};
}

QString IdeTest::statusLine() const {
    return ide->frame().outputWindow()->shownMessage();
}

QString IdeTest::title() const {
    QMdiSubWindow* sub = ide->subWindowOf(window());
    return sub ? sub->windowTitle() : QString();
}

void IdeTest::type(const QString& keys) {
    QTest::keyClicks(&window(), keys);
}

void IdeTest::key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(&window(), key, modifiers);
}

QPoint IdeTest::cell(int row, int column) const {
    const EditorLook& look = ide->look();
    // The point sits a quarter of a cell in from the left and halfway down the line, inside the
    // character's cell.
    return {look.leftMargin + (column - 1) * look.charWidth + look.charWidth / 4,
            (row - 1) * look.lineHeight + look.lineHeight / 2};
}

void IdeTest::whenModal(std::function<bool(QWidget*)> act) {
    // This retries every 10 ms until a modal widget exists and `act` accepts it. A dialog of the
    // wrong type returns false and keeps the hook waiting. Because hooks_ is the timer's context,
    // destroying it with the fixture cancels a hook that is still pending.
    QTimer::singleShot(10, hooks_.get(), [this, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !act(modal))
            whenModal(act);
    });
}

} // namespace scrib::testing
