/*
 * Shows a project as a tree in a tool window and turns clicks on its entries into host actions.
 * The constructor has BuildProjectTree produce a ProjectTreeItem hierarchy, with the host listing
 * the functions of each path. addItem then copies that hierarchy into QTreeWidgetItems, storing
 * each entry's kind, path and open flag in item data roles. A double-click goes to activate and a
 * right-click goes to contextMenu, and both read those roles back to pick an action. Opening a
 * file closes and deletes the window. ShowProjectTree keeps at most one window through a static
 * guarded pointer and closes the old one before building a new one.
 */
#include "project/ui/project_tree_window.h"

#include "base/commands/command_ids.h"
#include "project/project_host.h"
#include "project/project_lifecycle.h"
#include "project/project_paths.h"
#include "project/project_transfer.h"
#include "project/settings/settings.h"
#include "project/ui/qt_text.h"

#include <QHeaderView>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace scrib {

namespace {

// Each item carries its ProjectTreeItem kind as an int, its path as a QString and whether the file
// was open. These roles are written only in addItem and read back by kindOf, contextMenu and
// openFile, so they must stay distinct from each other and from the display role.
constexpr int kKindRole = Qt::UserRole;
constexpr int kPathRole = Qt::UserRole + 1;
constexpr int kOpenRole = Qt::UserRole + 2;

// This only gives a meaningful kind for items created by addItem, which stores the enum under
// kKindRole.
ProjectTreeItem::Kind kindOf(const QTreeWidgetItem* item) {
    return static_cast<ProjectTreeItem::Kind>(item->data(0, kKindRole).toInt());
}

} // namespace

ProjectTreeWindow::ProjectTreeWindow(const Project& project, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool) {
    // With WA_DeleteOnClose, the close() in openFile destroys the window. This is why
    // ShowProjectTree holds it in a QPointer, which clears itself.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Project: %1").arg(qtText(FileNameOf(project.name))));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tree_ = new QTreeWidget;
    tree_->setObjectName(QStringLiteral("Projets"));
    tree_->header()->hide();
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(tree_);

    ProjectHost& host = projectHost();
    // The tree is built once here from the host's function lists for each path. The widgets are
    // filled from that snapshot and are not refreshed afterwards.
    const ProjectTreeItem root = BuildProjectTree(
        project, [&host](const std::string& path) { return host.openDocumentFunctions(path); });
    // The project root becomes the only top-level item, so topLevelItem(0) is that root. Only the
    // root is expanded, and deeper items keep Qt's default collapsed state.
    addItem(nullptr, root);
    tree_->topLevelItem(0)->setExpanded(true);

    connect(tree_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { activate(item); });
    connect(tree_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        // itemAt returns null over empty space, and contextMenu returns null for groups; in both
        // cases no menu appears. The unique_ptr deletes the menu once exec returns.
        if (QTreeWidgetItem* item = tree_->itemAt(point))
            if (auto menu = contextMenu(item))
                menu->exec(tree_->viewport()->mapToGlobal(point));
    });
    // placeIn runs after the items exist, so sizeHintForRow(0) can measure a real row.
    placeIn(mainWindow, static_cast<int>(project.files.size()));
}

void ProjectTreeWindow::addItem(QTreeWidgetItem* parent, const ProjectTreeItem& item) {
    auto* widgetItem = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
    // File entries are decoded as local 8-bit paths, while other labels are decoded as
    // Windows-1252 text through qtText.
    widgetItem->setText(0, item.kind == ProjectTreeItem::Kind::File ? qtPath(item.text)
                                                                    : qtText(item.text));
    widgetItem->setData(0, kKindRole, static_cast<int>(item.kind));
    // The path is stored with qtPath and read back with localPath, so its bytes go through the
    // same codec both ways.
    widgetItem->setData(0, kPathRole, qtPath(item.path));
    widgetItem->setData(0, kOpenRole, item.isOpen);
    for (const ProjectTreeItem& child : item.children)
        addItem(widgetItem, child);
}

// The returned menu's actions capture `this` and `item`, so the caller must execute it while the
// tree and that item still exist.
std::unique_ptr<QMenu> ProjectTreeWindow::contextMenu(QTreeWidgetItem* item) {
    auto menu = std::make_unique<QMenu>();
    ProjectHost& host = projectHost();
    const std::string path = localPath(item->data(0, kPathRole).toString());
    const std::string name = ansiText(item->text(0));
    switch (kindOf(item)) {
    case ProjectTreeItem::Kind::Project:
        menu->addAction(tr("Insert/delete files"), [] { ChooseProjectFilesCommand(); });
        menu->addAction(tr("Export"), [] { ExportProjectCommand(); });
        break;
    case ProjectTreeItem::Kind::File:
        // The label reflects the open flag recorded when the tree was built. Both labels run
        // openFile.
        menu->addAction(item->data(0, kOpenRole).toBool() ? tr("Activate") : tr("Open"),
                        [this, item] { openFile(item); });
        // `path` and `name` are captured by value because these locals end when contextMenu
        // returns, which is before any action fires.
        menu->addAction(tr("Properties"), [&host, path] { host.showFileProperties(path); });
        break;
    case ProjectTreeItem::Kind::Function:
        menu->addAction(tr("Usage"), [&host, name] { host.runCommand(cmd::SymbolUsage, name); });
        menu->addAction(tr("Definition"),
                        [&host, name] { host.runCommand(cmd::SearchDefinition, name); });
        break;
    case ProjectTreeItem::Kind::Group:
        // Groups have no actions, so a null result tells the caller to show no menu rather than an
        // empty one.
        return nullptr;
    }
    return menu;
}

void ProjectTreeWindow::activate(QTreeWidgetItem* item) {
    switch (kindOf(item)) {
    case ProjectTreeItem::Kind::File:
        openFile(item);
        break;
    case ProjectTreeItem::Kind::Function:
        // A double-click on a function does what the menu's "Definition" item does: it searches
        // for the item's text.
        projectHost().runCommand(cmd::SearchDefinition, ansiText(item->text(0)));
        break;
    default:
        break;
    }
}

void ProjectTreeWindow::openFile(QTreeWidgetItem* item) {
    // After close() the window is deleted (WA_DeleteOnClose), so `item` and the tree must not be
    // touched past this call.
    projectHost().openFiles({localPath(item->data(0, kPathRole).toString())});
    close();
}

void ProjectTreeWindow::placeIn(QWidget* mainWindow, int fileCount) {
    QWidget* client = mainWindow;
    // For a QMainWindow the area is its central widget. Otherwise it is the given widget itself,
    // or a 900x600 rectangle at the origin when there is no widget.
    if (auto* frame = qobject_cast<QMainWindow*>(mainWindow); frame && frame->centralWidget())
        client = frame->centralWidget();
    const QRect area =
        client ? QRect(client->mapToGlobal(QPoint(0, 0)), client->size()) : QRect(0, 0, 900, 600);
    // If the first row reports no size hint, the row height falls back to the font height plus 4
    // pixels.
    const int rowHeight =
        tree_->sizeHintForRow(0) > 0 ? tree_->sizeHintForRow(0) : fontMetrics().height() + 4;
    // Room is made for the files plus three rows, capped at the area height. For example, 10 files
    // with 20 px rows give 260 px, while 100 files in a 600 px area give 600 px. The width is a
    // third of the area but at least 160 px, and the height is at least three rows.
    const int height = std::min((fileCount + 3) * rowHeight, area.height());
    setGeometry(area.x(), area.y(), std::max(area.width() / 3, 160),
                std::max(height, rowHeight * 3));
}

void ShowProjectTree(QWidget* mainWindow) {
    // The QPointer becomes null once the previous window deletes itself, so only a live window is
    // closed here.
    static QPointer<ProjectTreeWindow> window;
    // Without a project no window is created.
    if (!RequireProject())
        return;
    if (window)
        window->close();
    window = new ProjectTreeWindow(ideState().project, mainWindow);
    window->show();
    window->raise();
}

} // namespace scrib
