// An editor with scripted boxes and a temporary directory, and helpers to open
// a text and look at or place the caret.
#pragma once

#include "editor/text/editor.h"
#include "platform/scripted_ui.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <utility>

namespace scrib::testing {

class EditorTest : public ::testing::Test {
protected:
    platform::ScriptedUi script;
    platform::ScopedUi scope{script};
    testing_support::TempDir dir;
    Editor editor;

    // A new view of the file `name` in the test directory, holding `bytes`.
    EditView* open(std::string_view bytes, const std::string& name = "test.txt");
    // A further view of the active document.
    EditView* openSecondView();

    Document& document() { return *editor.activeDocument(); }
    EditView& view() { return *editor.activeView; }
    // The active document's lines joined with '\n'.
    std::string text();
    // The caret of the active view: line number from 1 and character index.
    void setCaret(int line, int column);
    std::pair<int, int> caret();
    std::string path(const std::string& name) const { return dir.file(name); }
};

// A document's lines joined with '\n'.
std::string TextOf(const Document& document);

} // namespace scrib::testing
