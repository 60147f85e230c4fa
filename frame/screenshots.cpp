#include "frame/screenshots.h"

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

} // namespace

bool SaveScreenshots(Ide& ide, const std::string& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    MainFrame& frame = ide.frame();
    frame.show();
    settle();
    return save(frame.grab(), std::filesystem::path(directory) / "frame.png");
}

} // namespace scrib
