// The "Outline" window: the current project as a tree of its files and the
// functions of the open ones, with a context menu per kind of item. It is
// built when opened and not kept in step with later edits.
#pragma once

#include "project/project_tree.h"

#include <QWidget>

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace scrib {

class ProjectTreeWindow : public QWidget {
    Q_OBJECT
public:
    // Placed at the top left of `mainWindow`'s client area.
    ProjectTreeWindow(const Project& project, QWidget* mainWindow);

    QTreeWidget* tree() const { return tree_; }
    // The context menu of `item`, as the right button shows it.
    std::unique_ptr<QMenu> contextMenu(QTreeWidgetItem* item);

private:
    void addItem(QTreeWidgetItem* parent, const ProjectTreeItem& item);
    void activate(QTreeWidgetItem* item);
    void openFile(QTreeWidgetItem* item);
    void placeIn(QWidget* mainWindow, int fileCount);

    QTreeWidget* tree_ = nullptr;
};

// "Outline": creates (or recreates) the window for the current project;
// "No project defined" without one.
void ShowProjectTree(QWidget* mainWindow);

} // namespace scrib
