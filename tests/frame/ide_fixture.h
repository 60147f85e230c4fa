// A real IDE on the offscreen platform, with scripted boxes, a settings store
// of its own and a directory of files, and helpers that act as a user would.
#pragma once

#include "frame/ide.h"
#include "platform/scripted_ui.h"
#include "tests/support/temp_dir.h"

#include <QObject>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class QWidget;

namespace scrib::testing {

class IdeTest : public ::testing::Test {
protected:
    IdeTest();
    ~IdeTest() override;

    // Reads the settings and starts an IDE with these command-line arguments.
    Ide& startIde(const std::vector<std::string>& arguments = {}, IdeOptions options = {});
    // Closes the frame as the user would (the settings are saved when on).
    void closeIde();

    std::string file(const std::string& name, std::string_view bytes);
    EditorWindow& window() const;
    std::string text() const;
    std::pair<int, int> caret() const;
    QString statusLine() const;
    QString title() const;
    void type(const QString& keys);
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
    // A point in the middle of a character cell of the active window (line and
    // column count from 1).
    QPoint cell(int row, int column) const;

    // Runs `act` on the next modal dialog of type T once it is shown.
    template <typename T> void onNextDialog(std::function<void(T&)> act) {
        whenModal([act](QWidget* widget) {
            if (auto* dialog = qobject_cast<T*>(widget)) {
                act(*dialog);
                return true;
            }
            return false;
        });
    }

    platform::ScriptedUi ui;
    platform::ScopedUi scope{ui};
    testing_support::TempDir dir;
    std::unique_ptr<Ide> ide;

private:
    void whenModal(std::function<bool(QWidget*)> act);
    std::string startDirectory_;
    // The context of the dialog hooks: a hook left waiting when the test ends goes
    // with it instead of acting on the next test's dialog.
    std::unique_ptr<QObject> hooks_ = std::make_unique<QObject>();
};

} // namespace scrib::testing
