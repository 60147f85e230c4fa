/*
 * Connects the fixture's recording host and pane to the analysis for the lifetime of each test. It
 * also provides helpers that open or write C texts and locate functions and carets in them. The
 * constructor installs both recorders and the destructor removes them, so nothing registered
 * points at a destroyed fixture after the test.
 */
#include "tests/analysis/analysis_fixture.h"

#include "editor/language/function_list.h"
#include "editor/text/document.h"

#include <filesystem>
#include <stdexcept>

namespace scrib::testing {

AnalysisTest::AnalysisTest() {
    setAnalysisHost(&host);
    setOutput(&pane);
}

AnalysisTest::~AnalysisTest() {
    setAnalysisHost(nullptr);
    setOutput(nullptr);
}

Document& AnalysisTest::openC(std::string_view text, const std::string& name) {
    open(text, name);
    return document();
}

std::string AnalysisTest::write(const std::string& name, std::string_view text) {
    const std::string file = path(name);
    // Parent directories are created first, so names such as "sub/x.h" can be written.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    testing_support::WriteFile(file, text);
    return file;
}

FunctionEntry& AnalysisTest::function(std::string_view name) {
    // The function list is refreshed first so the lookup sees the document's current text. A
    // missing name throws, which fails the test.
    RefreshFunctionList(editor, document());
    if (FunctionEntry* entry = FindFunction(document(), name))
        return *entry;
    throw std::logic_error("no function " + std::string(name));
}

void AnalysisTest::caretAt(int line, std::string_view text) {
    const std::string_view shown = document().lineAt(line)->view();
    // The caret column is the zero-based byte offset of the first match on that line.
    const std::size_t at = shown.find(text);
    if (at == std::string_view::npos)
        throw std::logic_error("no " + std::string(text) + " on line " + std::to_string(line));
    setCaret(line, static_cast<int>(at));
}

} // namespace scrib::testing
