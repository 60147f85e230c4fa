#include "frame/screenshots.h"

#include "base/commands/command_ids.h"
#include "editor/text/document.h"
#include "editor/window/editor_window.h"
#include "editor/window/search_commands.h"
#include "editor/window/search_dialog.h"
#include "frame/ide.h"
#include "frame/output/output_window.h"
#include "frame/ui/key_dialog.h"
#include "frame/ui/main_frame.h"
#include "project/build/diagnostics_file.h"
#include "project/project_host.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <filesystem>
#include <iostream>

namespace scrib {

namespace {

// Lets layouts settle and pending paints run before a picture is taken.
void settle() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

bool save(const QPixmap& picture, const std::filesystem::path& path) {
    if (picture.save(QString::fromStdString(path.string()), "PNG"))
        return true;
    std::cerr << "scrib: cannot write " << path.string() << "\n";
    return false;
}

// The frame with `dialog` centred over it, as the user sees it.
QPixmap dialogPicture(MainFrame& frame, QDialog& dialog) {
    dialog.adjustSize();
    dialog.show();
    settle();
    QPixmap picture = frame.grab();
    QRect placed(QPoint(0, 0), dialog.size());
    placed.moveCenter(picture.rect().center());
    QPainter painter(&picture);
    painter.fillRect(placed.adjusted(-1, -1, 1, 1), Qt::darkGray);
    painter.drawPixmap(placed.topLeft(), dialog.grab());
    return picture;
}

// After Find...
QPixmap searchPicture(Ide& ide) {
    SearchCommands& search = ide.search();
    SearchDialog dialog(SearchDialog::Kind::Find, search.state(), search.initialPattern(),
                        &ide.frame());
    return dialogPicture(ide.frame(), dialog);
}

// "Customize the keyboard" with the Mark block command chosen.
QPixmap keyboardPicture(Ide& ide) {
    const auto table = ide.dispatcher().table().entries();
    KeyDialog dialog({table.begin(), table.end()}, &ide.frame());
    dialog.selectCommand(cmd::MarkBlock);
    return dialogPicture(ide.frame(), dialog);
}

// The active editor window as the user leaves it after each step: a selection
// of two lines and a half, the next match of the word at the caret's line
// start, and the line a build error leads to.
bool saveEditorPictures(Ide& ide, const std::filesystem::path& folder) {
    EditorWindow* window = ide.activeEditorWindow();
    if (!window)
        return true;
    MainFrame& frame = ide.frame();
    CommandDispatcher& commands = ide.dispatcher();
    commands.dispatch(cmd::GotoLineNumber, 3);
    for (int id : {cmd::ExtendDown, cmd::ExtendDown, cmd::ExtendRight, cmd::ExtendRight})
        commands.dispatch(id);
    settle();
    if (!save(frame.grab(), folder / "selection.png"))
        return false;

    commands.dispatch(cmd::GotoLineNumber, 1);
    ide.search().state().setPattern("return");
    commands.dispatch(cmd::FindNext);
    settle();
    if (!save(frame.grab(), folder / "search-hit.png"))
        return false;

    DiagnosticsText diagnostics;
    diagnostics.lines = {"Error " + window->view().document->name + ": 10 syntax error"};
    ShowDiagnostics(diagnostics, {"demo.exe", 2, 100}, projectHost().buildOutput());
    QListWidget* list = frame.outputWindow()->list();
    if (list->count() > 0)
        emit list->itemDoubleClicked(list->item(0));
    settle();
    return save(frame.grab(), folder / "diagnostic.png");
}

} // namespace

bool SaveScreenshots(Ide& ide, const std::string& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    MainFrame& frame = ide.frame();
    frame.show();
    settle();
    const std::filesystem::path folder(directory);
    return save(frame.grab(), folder / "frame.png") &&
           save(searchPicture(ide), folder / "search.png") &&
           save(keyboardPicture(ide), folder / "keyboard.png") && saveEditorPictures(ide, folder);
}

} // namespace scrib
