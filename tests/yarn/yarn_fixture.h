// A Yarn started for one test: its files beside a program in a directory of
// the test's own, its settings in the test process's registry (emptied first),
// its boxes and dialogs answered by a script.
#pragma once

#include "platform/registry.h"
#include "platform/scripted_ui.h"
#include "tests/support/temp_dir.h"
#include "yarn/framework/child_frame.h"
#include "yarn/ui/main_frame.h"
#include "yarn/ui/yarn_app.h"
#include "yarn/ui/yarn_view.h"

#include <QApplication>
#include <QMdiArea>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace yarn::testing {

class YarnTest : public ::testing::Test {
protected:
    void SetUp() override { platform::registry().currentUser().deleteKey("Software\\Tansy"); }

    std::string base() const { return dir.file("yarn"); }

    std::string writeFile(const std::string& name, const std::string& text) {
        const std::string path = dir.file(name);
        testing_support::WriteFile(path, text);
        return path;
    }

    CYarnApp& start(const std::vector<std::string>& files = {}) {
        app = std::make_unique<CYarnApp>(base());
        EXPECT_TRUE(app->initInstance(files));
        frame().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame()));
        settle();
        return *app;
    }

    // Closes the frame as the user does, then ends the program.
    void quit() {
        ASSERT_TRUE(frame().close());
        app.reset();
    }

    CMainFrame& frame() const { return app->frame(); }

    CYarnView& activeView() const {
        auto* child = frame().activeChild();
        EXPECT_NE(child, nullptr);
        auto* view = dynamic_cast<CYarnView*>(child->view());
        EXPECT_NE(view, nullptr) << "the active window is not a source window";
        return *view;
    }

    static void settle() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // Presses a key where the focus is, as a user does.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &frame();
        QTest::keyClick(target, k, modifiers);
        settle();
    }

    void type(const char* text) {
        QTest::keyClicks(QApplication::focusWidget(), text);
        settle();
    }

    // Runs `act` on the next modal dialog, once it shows.
    template <typename Dialog> static void whenModal(std::function<void(Dialog&)> act) {
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr) << "no dialog of the expected kind";
            act(*dialog);
        });
    }

    testing_support::TempDir dir;
    platform::ScriptedUi ui;
    platform::ScopedUi scopedUi{ui};
    std::unique_ptr<CYarnApp> app;
};

} // namespace yarn::testing
