// LEdit, Yarn's edit control, against Scrib's editor window on the same files,
// on the offscreen platform: opening a generated 50 MB Eiffel source and a
// 1 MB file of one line (reading the file, taking the text, painting the first
// page), and typing at the end of a coloured 100,000-line source and of the
// long line (one key with the repaint it causes; the slowest key is reported
// too). Times are the thread's processor time.
#include "bench/bench_clock.h"
#include "bench/generated_c_source.h"
#include "bench/support/ratio_reporter.h"
#include "editor/text/document_list.h"
#include "editor/text/document_load.h"
#include "editor/text/editor.h"
#include "editor/window/editor_window.h"
#include "ledit/ledit.h"
#include "yarn/framework/file_bytes.h"
#include "yarn/settings/default_syntax.h"
#include "yarn/settings/delimiters.h"
#include "yarn/settings/token_colour.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

using bench_support::ThreadSeconds;

constexpr std::size_t kBigFileBytes = 50 * 1024 * 1024;
constexpr int kTypingFileLines = 100000;
constexpr std::size_t kLongLineBytes = 1024 * 1024;
constexpr int kKeysTyped = 200;
const QSize kWindowSize(1000, 760);

// Eiffel classes one after another until the text has `bytes` bytes, or `lines` lines.
std::string generateEiffel(std::size_t bytes, std::size_t lines) {
    std::string text;
    std::size_t count = 0;
    for (int n = 0; text.size() < bytes && count < lines; ++n) {
        const std::string id = std::to_string(n);
        const std::string classLines[] = {
            "class ACCOUNT_" + id,
            "    -- A bank account, number " + id + ".",
            "inherit",
            "    ANY",
            "creation",
            "    make",
            "feature -- Access",
            "    balance: INTEGER",
            "    owner: STRING",
            "feature -- Element change",
            "    make (initial: INTEGER) is",
            "            -- Open with `initial'.",
            "        require",
            "            positive: initial >= 0",
            "        do",
            "            balance := initial",
            "            owner := \"nobody " + id + "\"",
            "        ensure",
            "            set: balance = initial",
            "        end",
            "    deposit (sum: INTEGER) is",
            "        do",
            "            balance := balance + sum * 2 + 10",
            "        end",
            "end -- class ACCOUNT_" + id,
        };
        for (const std::string& line : classLines) {
            // Once count reaches lines, the post-increment leaves count above lines, so the outer
            // loop ends too.
            if (count++ == lines)
                break;
            text += line;
            text += "\r\n";
        }
    }
    return text;
}

const bench_support::TemporaryFile& bigFile() {
    static const bench_support::TemporaryFile file("yarn_bench_big.e",
                                                   generateEiffel(kBigFileBytes, SIZE_MAX));
    return file;
}

const bench_support::TemporaryFile& typingFile() {
    static const bench_support::TemporaryFile file("yarn_bench_typing.e",
                                                   generateEiffel(SIZE_MAX, kTypingFileLines));
    return file;
}

// A single line with no line ending. Fragments are appended until it holds at least 1,048,576
// bytes.
const bench_support::TemporaryFile& longLineFile() {
    static const bench_support::TemporaryFile file("yarn_bench_line.e", [] {
        std::string line;
        for (int n = 0; line.size() < kLongLineBytes; ++n)
            line += "balance := balance + " + std::to_string(n) + "; ";
        return line;
    }());
    return file;
}

// Yarn's view as far as colouring goes: the shipped Eiffel set answers the tokens.
class ColouringHost : public ledit::LEditHost {
public:
    ColouringHost() : coloring_(yarn::DefaultEiffelSyntax()) {}
    void controlNotification(int, ledit::Notification) override {}
    ledit::EditColours editColours(bool) override {
        return {coloring_.background, coloring_.comment};
    }
    ledit::EditColours selectionColours() override {
        return {coloring_.selectionBackground, coloring_.selectionForeground};
    }
    std::optional<ledit::ColorRef> tokenColour(const ledit::WordRecord& token) override {
        return yarn::TokenColour(coloring_, &coloring_.sets.front(), token);
    }
    void wordClicked(const ledit::WordRecord&) override {}
    std::string documentTitle() override { return "bench.e"; }

private:
    yarn::CSyntaxColoring coloring_;
};

// An LEdit set up as a Yarn source view sets it up.
struct YarnWindow {
    ColouringHost host;
    ledit::LEdit edit;
    QImage page{kWindowSize, QImage::Format_RGB32};

    YarnWindow() {
        edit.resize(kWindowSize);
        edit.setNotify(1000, &host);
        edit.setOption(ledit::OptionColouring | ledit::OptionWordClicks);
        const auto table = yarn::BuildDelimiterTable(yarn::kEiffelDelimiters);
        edit.setDelimiters(table);
        edit.show();
        // Handles pending events from showing the widget before any timed work begins.
        QApplication::processEvents();
    }

    // Aborts if the file cannot be read, so a benchmark never measures an empty control.
    void open(const std::string& path) {
        yarn::fw::FileError error;
        std::optional<std::string> bytes = yarn::fw::ReadFileBytes(path, error);
        if (!bytes)
            std::abort();
        edit.setText(std::move(*bytes));
        edit.textLoaded();
        edit.clearState();
    }

    // Renders the viewport into the offscreen image, so the paint work falls inside the timed
    // region.
    void paint() { edit.viewport()->render(&page); }

    // sendEvent delivers the event synchronously, so the key's work is finished when this returns.
    // Only a press is sent, with no release.
    void key(int qtKey, const QString& text, Qt::KeyboardModifiers modifiers = {}) {
        QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
        QApplication::sendEvent(&edit, &press);
    }
};

// Scrib's editor window on its own, with a host that does nothing.
class QuietHost : public scrib::EditorWindowHost {
public:
    QuietHost() { look_.setFont(QFont(QStringLiteral("Monospace"), 10)); }
    const scrib::EditorLook& look() const override { return look_; }
    bool dispatchKey(int, unsigned) override { return false; }
    void runCommand(int, long) override {}
    void postCommand(int, long) override {}
    bool commandEnabled(int) const override { return true; }
    void showStatus(const std::string&) override {}
    void windowActivated(scrib::EditorWindow&) override {}
    void titleChanged(scrib::EditorWindow&) override {}
    bool debugging() const override { return false; }

private:
    scrib::EditorLook look_;
};

// editor is declared before window, so the window is destroyed first. The window is created in
// open, so opening also times building the view and the window.
struct ScribWindow {
    QuietHost host;
    scrib::Editor editor;
    std::unique_ptr<scrib::EditorWindow> window;
    QImage page{kWindowSize, QImage::Format_RGB32};

    void open(const std::string& path) {
        scrib::Document* document = scrib::FindDocument(editor, path, true);
        scrib::EditView* view = scrib::CreateView(editor, *document);
        scrib::LoadDocument(editor, path, *document);
        window = std::make_unique<scrib::EditorWindow>(editor, *view, host);
        window->resize(kWindowSize);
        window->show();
    }

    void paint() { window->viewport()->render(&page); }

    void key(int qtKey, const QString& text, Qt::KeyboardModifiers modifiers = {}) {
        QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
        QApplication::sendEvent(window.get(), &press);
    }
};

// Constructing the window is untimed. Opening and the first paint are timed together.
template <typename Window> void open(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        Window window;
        const double start = ThreadSeconds();
        window.open(path);
        window.paint();
        state.SetIterationTime(ThreadSeconds() - start);
    }
}

void BM_YarnOpen50MB(benchmark::State& state) {
    open<YarnWindow>(state, bigFile().path());
}
void BM_ScribOpen50MB(benchmark::State& state) {
    open<ScribWindow>(state, bigFile().path());
}
void BM_YarnOpenLongLine(benchmark::State& state) {
    open<YarnWindow>(state, longLineFile().path());
}
void BM_ScribOpenLongLine(benchmark::State& state) {
    open<ScribWindow>(state, longLineFile().path());
}

// Ctrl+End, then keys typed one by one, each with its repaint.
template <typename Window> void typeAtEnd(benchmark::State& state, const std::string& path) {
    Window window;
    window.open(path);
    window.key(Qt::Key_End, {}, Qt::ControlModifier);
    window.paint();
    double slowest = 0;
    for (auto _ : state) {
        double total = 0;
        for (int i = 0; i < kKeysTyped; ++i) {
            const double start = ThreadSeconds();
            const char letter = static_cast<char>('a' + i % 26);
            // The key code and its text stay in step: i = 27 sends Key_B with "b".
            window.key(Qt::Key_A + i % 26, QString(QLatin1Char(letter)));
            window.paint();
            const double took = ThreadSeconds() - start;
            slowest = std::max(slowest, took);
            total += took;
        }
        state.SetIterationTime(total / kKeysTyped);
    }
    state.counters["slowest_ms"] = slowest * 1000;
}

void BM_YarnTypeAtEnd100k(benchmark::State& state) {
    typeAtEnd<YarnWindow>(state, typingFile().path());
}
void BM_ScribTypeAtEnd100k(benchmark::State& state) {
    typeAtEnd<ScribWindow>(state, typingFile().path());
}
void BM_YarnTypeAtEndLongLine(benchmark::State& state) {
    typeAtEnd<YarnWindow>(state, longLineFile().path());
}

} // namespace

BENCHMARK(BM_YarnOpen50MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScribOpen50MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_YarnOpenLongLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ScribOpenLongLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_YarnTypeAtEnd100k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScribTypeAtEnd100k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_YarnTypeAtEndLongLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// setenv's last argument 0 keeps any QT_QPA_PLATFORM already set. QApplication must exist before
// any benchmark builds a widget.
int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // These written-out names must match the Iterations counts registered above.
    // BM_YarnTypeAtEndLongLine has no pair, so it gets no ratio row.
    return bench_support::RunWithRatios(
        argc, argv,
        {{"BM_YarnOpen50MB/iterations:3/manual_time", "BM_ScribOpen50MB/iterations:3/manual_time"},
         {"BM_YarnOpenLongLine/iterations:5/manual_time",
          "BM_ScribOpenLongLine/iterations:5/manual_time"},
         {"BM_YarnTypeAtEnd100k/iterations:1/manual_time",
          "BM_ScribTypeAtEnd100k/iterations:1/manual_time"}});
}
