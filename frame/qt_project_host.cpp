/*
 * Gives the project code its Qt side. Tasks posted with postToUi are queued on the application
 * object and run later by the event loop. The build list is installed on the output window's list
 * at construction, and frame updates go through frame_.
 */
#include "frame/qt_project_host.h"

#include "frame/output/output_window.h"
#include "frame/ui/main_frame.h"
#include "project/settings/settings.h"

#include <QCoreApplication>

namespace scrib {

QtProjectHost::QtProjectHost(MainFrame& frame)
    : frame_(&frame), buildList_(*frame.outputWindow(), frame.outputWindow()->list()) {
    buildList_.install();
}

void QtProjectHost::postToUi(std::function<void()> task) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
}

void QtProjectHost::processEvents() {
    QCoreApplication::processEvents();
}

void QtProjectHost::projectChanged() {
    // frame_ is a QPointer, which becomes null once the main frame is destroyed, and each frame
    // call is then skipped.
    if (frame_)
        frame_->setProjectName(ideState().project.name);
    buildStateChanged();
}

void QtProjectHost::buildStateChanged() {
    if (frame_ && frame_->menus())
        frame_->menus()->refreshAll();
}

void QtProjectHost::setStatusText(std::string_view text) {
    if (frame_)
        frame_->outputWindow()->showMessage(text);
}

void QtProjectHost::restoreMainWindow() {
    if (frame_ && (frame_->isMinimized() || frame_->isMaximized()))
        frame_->showNormal();
}

void QtProjectHost::minimiseMainWindow() {
    if (frame_)
        frame_->showMinimized();
}

void QtProjectHost::hideMainWindow() {
    if (frame_)
        frame_->hide();
}

void QtProjectHost::showMainWindow() {
    if (frame_)
        frame_->show();
}

} // namespace scrib
