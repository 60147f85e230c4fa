// The watch window: a tool window with a two-column table of expressions and
// their values. A value that changed at the last stop is drawn bold; an
// expression is edited in place (double click), Insert asks for a new one and
// Delete removes the selected one. The window only shows rows: the owner
// evaluates and tells it what changed.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace scrib {

class WatchWindow : public QWidget {
public:
    struct Row {
        std::string expression;
        std::string value;
        bool changed = false;
    };

    explicit WatchWindow(QWidget* parent = nullptr);

    void setRows(const std::vector<Row>& rows);
    QTreeWidget* table() const { return table_; }

    // The user edited row `index`'s expression, asked for a new row (Insert),
    // or deleted row `index` (Delete).
    std::function<void(int index, const std::string& expression)> onEdited;
    std::function<void()> onInsert;
    std::function<void(int index)> onDelete;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTreeWidget* table_;
    bool filling_ = false;
};

} // namespace scrib
