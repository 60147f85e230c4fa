// An editor with an analysis session, a host that records what the analysis
// asked to open or show, and helpers to open C texts in the test directory.
#pragma once

#include "analysis/analysis_host.h"
#include "analysis/analysis_session.h"
#include "analysis/definition/definition_hit.h"
#include "analysis/definition/show_cases.h"
#include "base/output_pane.h"
#include "tests/editor/editor_fixture.h"

#include <optional>
#include <string>
#include <vector>

namespace scrib::testing {

class RecordingHost : public AnalysisHost {
public:
    struct Opened {
        std::string path;
        int line;
        bool operator==(const Opened&) const = default;
    };

    bool openFileAtLine(const std::string& path, int line) override {
        opened.push_back({path, line});
        return true;
    }
    bool openFile(const std::string& path) override {
        opened.push_back({path, 0});
        return true;
    }
    void showDefinitionWindow(const std::string& word, const DefinitionHit& hit) override {
        windows.push_back({word, hit});
    }
    bool focusDefinitionWindow(const std::string& word) override {
        for (const auto& window : windows)
            if (window.first == word) {
                focused.push_back(word);
                return true;
            }
        return false;
    }
    void closeDefinitionWindow(const std::string& word) override { closed.push_back(word); }
    void showCases(const CaseList& list) override { cases = list; }
    void scanProgress(std::string_view file) override { progress.emplace_back(file); }

    std::vector<Opened> opened;
    std::vector<std::pair<std::string, DefinitionHit>> windows;
    std::vector<std::string> focused;
    std::vector<std::string> closed;
    std::optional<CaseList> cases;
    std::vector<std::string> progress;
};

// The output window: its list, the tag and handler of what it holds, and the
// transient messages.
class RecordingPane : public SilentOutputPane {
public:
    void clearAndExpand() override { list.clear(); }
    void setActivateHandler(int newTag, ActivateHandler newHandler) override {
        tag = newTag;
        handler = std::move(newHandler);
    }
    int currentTag() const override { return tag; }
    void clearList() override { list.clear(); }
    void addLine(std::string_view line) override { list.emplace_back(line); }
    std::vector<std::string> lines() const override { return list; }
    void showMessage(std::string_view text) override { messages.emplace_back(text); }
    void showError(std::string_view text) override { errors.emplace_back(text); }
    void showNote(std::string_view text) override { messages.emplace_back(text); }

    std::vector<std::string> list;
    std::vector<std::string> messages;
    std::vector<std::string> errors;
    int tag = 0;
    ActivateHandler handler;
};

class AnalysisTest : public EditorTest {
protected:
    AnalysisTest();
    ~AnalysisTest() override;

    // Opens `text` as the file `name` of the test directory in a new view.
    Document& openC(std::string_view text, const std::string& name = "t.c");
    // Writes a file of the test directory without opening it.
    std::string write(const std::string& name, std::string_view text);
    // The function of the active document with this name.
    FunctionEntry& function(std::string_view name);
    // Places the caret on the first occurrence of `text` in line `line`.
    void caretAt(int line, std::string_view text);

    ParserParameters parameters;
    RecordingHost host;
    RecordingPane pane;
    AnalysisSession session{editor, [this] { return parameters; }};
};

} // namespace scrib::testing
