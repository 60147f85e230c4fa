/*
 * Builds the main window: a central widget that stacks the MDI area above the output window, plus
 * a menu bar wrapper driven by the same dispatcher. Closing and dropped files are passed outward
 * through the onCloseRequested and onFileDropped callbacks. Key presses that no window claimed go
 * to the dispatcher.
 */
#include "frame/ui/main_frame.h"

#include "base/messages.h"
#include "frame/frame_messages.h"
#include "frame/output/output_window.h"
#include "platform/qt/codepage.h"
#include "platform/qt/virtual_keys_qt.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QVBoxLayout>

namespace scrib {

MainFrame::MainFrame(CommandDispatcher& dispatcher, MenuLists lists) : dispatcher_(dispatcher) {
    setObjectName(QStringLiteral("clMDIFrame"));
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mdiArea_ = new QMdiArea(client);
    mdiArea_->setObjectName(QStringLiteral("mdiclient"));
    mdiArea_->setBackground(QColor(0xE0, 0xE0, 0xE0));
    // A stretch of 1 gives all spare height to the MDI area, while the output window keeps its own
    // size.
    layout->addWidget(mdiArea_, 1);
    output_ = new OutputWindow(client);
    layout->addWidget(output_);
    setCentralWidget(client);
    menus_ = new MenuBar(menuBar(), dispatcher_, std::move(lists));
    setAcceptDrops(true);
    // The empty name gives the plain program title until a project becomes current.
    setProjectName({});
    // Thirty character widths in both directions at least.
    const int minimum = 30 * fontMetrics().averageCharWidth();
    setMinimumSize(minimum, minimum);
}

MainFrame::~MainFrame() = default;

void MainFrame::setProjectName(const std::string& name) {
    const QString title = platform::fromAnsi(MessageText(Msg::ProgramTitle));
    // With a project named "demo", the title is the program title, then '-', then "demo".
    setWindowTitle(name.empty() ? title : title + QLatin1Char('-') + platform::fromAnsi(name));
}

void MainFrame::closeEvent(QCloseEvent* event) {
    // Without a handler, the close is always accepted.
    if (onCloseRequested && !onCloseRequested()) {
        event->ignore();
        return;
    }
    event->accept();
}

void MainFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Any drag carrying URLs is accepted here; URLs that are not local files are skipped in
    // dropEvent.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainFrame::dropEvent(QDropEvent* event) {
    // Each local file is passed on in drop order; nothing is forwarded when no handler is set.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile() && onFileDropped)
            onFileDropped(url.toLocalFile().toStdString());
    event->acceptProposedAction();
}

void MainFrame::keyPressEvent(QKeyEvent* event) {
    // Keys that no window took: the bindings of the command table, Alt+letter included.
    if (dispatcher_.dispatchKey(
            {platform::virtualKeyOf(*event), platform::modifierBitsOf(event->modifiers())}))
        return;
    // Keys with no binding go on to the base class.
    QMainWindow::keyPressEvent(event);
}

} // namespace scrib
