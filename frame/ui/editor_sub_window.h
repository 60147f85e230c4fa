// The MDI child that holds an editor window. Closing it closes the view (with
// the save question); it remembers its normal placement for the session.
#pragma once

#include <QMdiSubWindow>
#include <QRect>

namespace scrib {

class EditorWindow;
class Ide;

class EditorSubWindow : public QMdiSubWindow {
    Q_OBJECT
public:
    EditorSubWindow(Ide& ide, EditorWindow* window);

    EditorWindow* editorWindow() const { return window_; }
    // The placement to restore to, in MDI client coordinates.
    QRect normalPlacement() const { return normal_; }
    // The view is gone: closing no longer asks anything.
    void detach() { detached_ = true; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rememberPlacement();

    Ide& ide_;
    EditorWindow* window_;
    QRect normal_;
    bool detached_ = false;
};

} // namespace scrib
