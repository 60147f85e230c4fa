#include "frame/screenshots.h"

#include "editor/window/search_commands.h"
#include "editor/window/search_dialog.h"
#include "frame/ide.h"
#include "frame/ui/main_frame.h"

#include <QApplication>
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

// The frame with the Search dialog centred over it, as the user sees it after Find...
QPixmap searchPicture(Ide& ide) {
    MainFrame& frame = ide.frame();
    SearchCommands& search = ide.search();
    SearchDialog dialog(SearchDialog::Kind::Find, search.state(), search.initialPattern(), &frame);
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

} // namespace

bool SaveScreenshots(Ide& ide, const std::string& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    MainFrame& frame = ide.frame();
    frame.show();
    settle();
    const std::filesystem::path folder(directory);
    return save(frame.grab(), folder / "frame.png") &&
           save(searchPicture(ide), folder / "search.png");
}

} // namespace scrib
