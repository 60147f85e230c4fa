// The output window: a panel docked along the bottom of the main frame. Its
// strip holds the toggle, the tab buttons, the run state and the message area
// (the editor's status line); above it, when expanded, the list of the current
// tab. The list can float in a window of its own.
#pragma once

#include "base/output_pane.h"
#include "frame/output/status_strip.h"

#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

class QHBoxLayout;
class QLabel;
class QListWidget;
class QToolButton;
class QVBoxLayout;

namespace scrib {

class OutputWindow : public QWidget, public OutputPane {
    Q_OBJECT
public:
    explicit OutputWindow(QWidget* parent = nullptr);
    ~OutputWindow() override;

    // OutputPane
    void expand() override;
    void clearAndExpand() override;
    void setActivateHandler(int tag, ActivateHandler handler) override;
    int currentTag() const override;
    void setTabHandler(int tag, std::function<void()> fill) override;
    void showDebuggingTabs() override;
    void showNormalTabs() override;
    void setRunState(RunState state) override;
    void clearList() override;
    void addLine(std::string_view line) override;
    std::vector<std::string> lines() const override;
    void setStatusText(std::string_view text) override;
    std::string statusText() const override;
    void showMessage(std::string_view text) override;
    void showError(std::string_view text) override;
    void showNote(std::string_view text) override;
    void setMessagePrefix(std::string_view prefix) override;
    void clearMessagePrefix() override;
    void saveList() override;

    bool isExpanded() const { return expanded_; }
    bool isFloating() const { return floatWindow_ != nullptr; }
    void toggle();
    // Docks a floating list back; expands too when asked.
    void dock(bool expandAfter);
    // The window that holds the list: this panel or the floating window.
    QWidget* listHolder();
    QListWidget* list() const { return list_; }

    // "OutputWndHeight": 0 until the user sizes the panel.
    int expandedHeight() const { return expandedHeight_; }
    void setExpandedHeight(int height) { expandedHeight_ = height; }
    void setListFont(const QFont& font);
    QFont listFont() const;
    void setListColours(const QColor& text, const QColor& background);
    // The text shown in the strip now, and the label of the current tab.
    QString shownMessage() const;
    QString currentTabLabel() const;
    // How long red and blue messages stay.
    void setMessageDuration(int milliseconds) { messageTimer_.setInterval(milliseconds); }

signals:
    // The focus should go back to the frame's active window.
    void focusReturned();
    // The panel's height changed; the frame re-lays out.
    void layoutChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Tab {
        int tag;
        QString label;
        QToolButton* button = nullptr;
    };

    template <typename F> void inUiThread(F&& work) const;
    void setTabs(const std::vector<std::pair<int, QString>>& tabs);
    void refreshTabButtons();
    void collapse();
    void applyHeight();
    int stripHeight() const;
    int limitedHeight(int height) const;
    void float_();
    void showStrip();
    void showTransient(StatusStrip::Tone tone, std::string_view text);
    void activateLine(int index);
    bool inResizeZone(int y) const;

    QVBoxLayout* layout_ = nullptr;
    QListWidget* list_ = nullptr;
    QWidget* strip_ = nullptr;
    QHBoxLayout* tabRow_ = nullptr;
    QToolButton* toggle_ = nullptr;
    QLabel* runState_ = nullptr;
    QLabel* message_ = nullptr;
    std::vector<Tab> tabs_;
    std::vector<std::pair<int, std::function<void()>>> tabHandlers_;
    ActivateHandler activateHandler_;
    int activateTag_ = 0;
    bool expanded_ = false;
    int expandedHeight_ = 0;
    QPointer<QDialog> floatWindow_;
    StatusStrip stripState_;
    QTimer messageTimer_;
    QTimer resizeTimer_;
    bool resizing_ = false;
};

} // namespace scrib
