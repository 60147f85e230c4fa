/*
 * Builds and runs the main MDI window. It turns the menu, accelerator and toolbar tables into one
 * QAction per command id, and routes every action, key and menu-entry trigger through runCommand.
 * runCommand checks the update route before the command route. The recent-file list and the window
 * list are rebuilt each time their menus open. updateCommandUi refreshes the enabled, visible,
 * checked and text state of every action; scheduleUpdate folds many requests into one queued
 * refresh. An application-wide event filter turns key presses into accelerator commands.
 */
#include "yarn/framework/mdi_frame.h"

#include "yarn/framework/app.h"
#include "yarn/framework/child_frame.h"
#include "yarn/framework/command_ids.h"
#include "yarn/framework/doc_template.h"
#include "yarn/framework/document.h"
#include "yarn/framework/messages.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace yarn::fw {

namespace {

// Menu and table texts are taken as Latin-1.
QString text(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

MdiFrame::MdiFrame(App& app) : app_(app), mdiArea_(new QMdiArea(this)) {
    app.setMainFrame(this);
    setCentralWidget(mdiArea_);
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The prompt pane is panes_[0]; with stretch factor 1 it fills the room left by the permanent
    // panes added later.
    auto* prompt = new QLabel(text(yarn::Text(Msg::ReadyPrompt)), this);
    statusBar()->addWidget(prompt, 1);
    panes_.push_back(prompt);
    // A change of active child changes both the title and which handlers answer updates.
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this] {
        updateTitle();
        scheduleUpdate();
    });
    updateTitle();
    // The filter is installed on the application, so every key press reaches eventFilter,
    // including presses meant for other windows.
    qApp->installEventFilter(this);
}

MdiFrame::~MdiFrame() {
    // The children go first, while the App the frame was registered with is still referenced.
    destroyChildren();
    app_.setMainFrame(nullptr);
}

void MdiFrame::destroyChildren() {
    for (QMdiSubWindow* window : mdiArea_->subWindowList())
        delete window;
}

ChildFrame* MdiFrame::activeChild() const {
    return qobject_cast<ChildFrame*>(mdiArea_->currentSubWindow());
}

QAction* MdiFrame::actionFor(int id, const QString& label) {
    // A toolbar button and a menu item with the same id share one action, so they are enabled and
    // triggered together.
    auto found = actions_.find(id);
    if (found != actions_.end())
        return found->second;
    auto* created = new QAction(label, this);
    created->setData(id);
    connect(created, &QAction::triggered, this, [this, id] { runCommand(id); });
    addAction(created); // its keys work wherever the focus is in the frame
    actions_.emplace(id, created);
    return created;
}

QAction* MdiFrame::action(int id) const {
    auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

void MdiFrame::buildMenus(std::span<const MenuSpec> menus,
                          std::span<const Accelerator> accelerators) {
    for (const MenuSpec& spec : menus) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(spec.title));
        for (const MenuItem& item : spec.items) {
            if (item.id == 0) {
                menu->addSeparator();
            } else if (item.id == ID_FILE_MRU_FILE1) {
                QAction* anchor = menu->addSeparator();
                connect(menu, &QMenu::aboutToShow, this,
                        [this, menu, anchor] { fillRecentFiles(menu, anchor); });
            } else if (item.id == ID_WINDOW_FIRST) {
                QAction* anchor = menu->addSeparator();
                connect(menu, &QMenu::aboutToShow, this,
                        [this, menu, anchor] { fillWindowList(menu, anchor); });
            } else {
                menu->addAction(actionFor(item.id, QString::fromLatin1(item.text)));
            }
        }
        connect(menu, &QMenu::aboutToShow, this, &MdiFrame::updateCommandUi);
    }
    for (const Accelerator& accelerator : accelerators) {
        // emplace never overwrites, so when two table entries share one key combination, the first
        // keeps it.
        accelerators_.emplace(accelerator.key.toCombined(), accelerator.id);
        // The menu shows the first key of a command.
        QAction* command = action(accelerator.id);
        // The tab test keeps only the first key of a command in the label: with Ctrl+S and then F2
        // both bound to Save, the label shows only Ctrl+S.
        if (command && !command->text().contains(QLatin1Char('\t')))
            command->setText(command->text() + QLatin1Char('\t') +
                             QKeySequence(accelerator.key).toString(QKeySequence::NativeText));
    }
    updateCommandUi();
}

void MdiFrame::buildToolBar(std::span<const int> ids, const std::map<int, QIcon>& icons) {
    QToolBar* bar = addToolBar(QString());
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setIconSize(QSize(16, 15));
    for (int id : ids) {
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        // An id that has no menu item gets an action with an empty label; call buildMenus first so
        // that toolbar buttons share the labelled actions.
        QAction* command = actionFor(id, QString());
        if (auto icon = icons.find(id); icon != icons.end())
            command->setIcon(icon->second);
        bar->addAction(command);
    }
}

void MdiFrame::addStatusPane(const QString& sizingText) {
    auto* pane = new QLabel(this);
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(sizingText));
    pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar()->addPermanentWidget(pane);
    panes_.push_back(pane);
}

void MdiFrame::setPaneText(int pane, const QString& value) {
    // at() throws std::out_of_range for a pane that was never added; index 0 is the prompt, and
    // added panes count from 1.
    panes_.at(static_cast<std::size_t>(pane))->setText(value);
}

QString MdiFrame::paneText(int pane) const {
    return panes_.at(static_cast<std::size_t>(pane))->text();
}

bool MdiFrame::runCommand(int id) {
    CommandState state;
    // The command runs only when some handler on the route claims its update and leaves it
    // enabled, so a disabled command does nothing even when reached by a key.
    const bool handled = onUpdateCommand(id, state) && state.enabled && onCommand(id);
    scheduleUpdate();
    return handled;
}

CommandState MdiFrame::commandState(int id) {
    CommandState state;
    // A command that no update handler claims is shown greyed.
    if (!onUpdateCommand(id, state))
        state.enabled = false;
    return state;
}

bool MdiFrame::onCommand(int id) {
    // The route runs from the active child, then to this frame's handlers, then to the
    // application, and stops at the first handler that claims the command.
    if (ChildFrame* child = activeChild(); child && child->onCommand(id))
        return true;
    return frameCommand(id) || app_.onCommand(id);
}

bool MdiFrame::onUpdateCommand(int id, CommandState& state) {
    if (ChildFrame* child = activeChild(); child && child->onUpdateCommand(id, state))
        return true;
    return frameUpdate(id, state) || app_.onUpdateCommand(id, state);
}

void MdiFrame::updateCommandUi() {
    // Clearing the flag here makes any queued timer skip its refresh, because this call has just
    // done the work.
    updatePending_ = false;
    for (const auto& [id, command] : actions_) {
        const CommandState state = commandState(id);
        command->setEnabled(state.enabled);
        command->setVisible(state.visible);
        command->setCheckable(state.checked.has_value());
        if (state.checked)
            command->setChecked(*state.checked);
        if (state.text)
            command->setText(QString::fromLatin1(*state.text));
    }
    updateTitle();
}

void MdiFrame::scheduleUpdate() {
    if (updatePending_)
        return;
    updatePending_ = true;
    // The zero-delay timer runs after the current event has been handled, so many calls in one
    // event lead to one refresh.
    QTimer::singleShot(0, this, [this] {
        if (updatePending_)
            updateCommandUi();
    });
}

void MdiFrame::fillRecentFiles(QMenu* menu, QAction* anchor) {
    // Entries from the last opening are deleted first, so the list never shows doubles.
    for (QAction* old : recentActions_)
        delete old;
    recentActions_.clear();
    const std::vector<std::string>& paths = app_.recentFiles().paths();
    for (std::size_t index = 0; index < paths.size(); ++index) {
        // The entry at index 2 runs command ID_FILE_MRU_FILE1 + 2 and is labelled with number 3.
        const int id = ID_FILE_MRU_FILE1 + static_cast<int>(index);
        auto* entry =
            new QAction(QString::fromLocal8Bit(
                            Format(Msg::RecentFileItem, static_cast<int>(index + 1), paths[index])),
                        menu);
        connect(entry, &QAction::triggered, this, [this, id] { runCommand(id); });
        // Entries are inserted before the anchor, so they stay in the menu's own place.
        menu->insertAction(anchor, entry);
        recentActions_.push_back(entry);
    }
    anchor->setVisible(!paths.empty());
}

void MdiFrame::fillWindowList(QMenu* menu, QAction* anchor) {
    for (QAction* old : windowActions_)
        delete old;
    windowActions_.clear();
    int number = 0;
    for (QMdiSubWindow* window : mdiArea_->subWindowList()) {
        // Hidden sub-windows are skipped, and numbering counts only the windows shown: &1, &2, and
        // so on.
        if (!window->isVisible())
            continue;
        auto* entry =
            new QAction(QStringLiteral("&%1 %2").arg(++number).arg(window->windowTitle()), menu);
        entry->setCheckable(true);
        entry->setChecked(window == mdiArea_->currentSubWindow());
        connect(entry, &QAction::triggered, this,
                [this, window] { mdiArea_->setActiveSubWindow(window); });
        menu->addAction(entry);
        windowActions_.push_back(entry);
    }
    anchor->setVisible(number > 0);
}

void MdiFrame::updateTitle() {
    QString title = QString::fromLatin1(app_.programName());
    if (ChildFrame* child = activeChild(); child && child->document())
        title += QStringLiteral(" - ") + QString::fromLocal8Bit(child->document()->title());
    setWindowTitle(title);
}

bool MdiFrame::canClose() {
    return app_.saveAllModified();
}

bool MdiFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only key presses inside this frame's own window are taken; presses in other top-level
    // windows and non-widget objects pass through.
    if (!widget || widget->window() != this)
        return false;
    const auto* press = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers =
        press->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const auto found = accelerators_.find(
        QKeyCombination(modifiers, static_cast<Qt::Key>(press->key())).toCombined());
    if (found == accelerators_.end())
        return false;
    // The key is consumed even when the command turns out to be disabled.
    runCommand(found->second);
    return true;
}

void MdiFrame::closeEvent(QCloseEvent* event) {
    // When the user cancels or a save fails, the close event is ignored and the window stays open.
    if (!canClose()) {
        event->ignore();
        return;
    }
    destroyChildren();
    event->accept();
}

} // namespace yarn::fw
