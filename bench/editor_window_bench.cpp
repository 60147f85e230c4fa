// The editor window on a generated 1,000,000-line C file, in the real frame on
// the offscreen platform: opening it in a window, repainting one page, and
// Page Down from the first line to the last with a repaint after each key,
// against drawing the same page's lines as plain text with QPainter.
#include "bench/bench_clock.h"
#include "bench/generated_c_source.h"
#include "bench/support/ratio_reporter.h"
#include "editor/text/editor.h"
#include "editor/window/editor_window.h"
#include "frame/ide.h"
#include "frame/startup/command_line.h"
#include "frame/ui/main_frame.h"
#include "project/settings/compiler_root.h"
#include "project/settings/settings.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

constexpr int kFileLines = 1000000;

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

const bench_support::TemporaryFile& bigFile() {
    static const bench_support::TemporaryFile file("scrib_window_bench.c",
                                                   bench_support::GenerateCSource(kFileLines));
    return file;
}

std::unique_ptr<scrib::Ide> startIde() {
    scrib::setProgramPath(std::string(SCRIB_ROOT_DIR) + "/bin/scrib");
    scrib::ideState() = scrib::IdeState{};
    scrib::LoadSettings();
    auto ide = std::make_unique<scrib::Ide>();
    ide->start({});
    ide->frame().resize(1000, 760);
    ide->frame().show();
    QApplication::processEvents();
    return ide;
}

// Opens the file in a maximised window, as a user working on it would have it.
scrib::EditorWindow& openMaximised(scrib::Ide& ide) {
    scrib::EditorWindow& window = *ide.openFileWindow(bigFile().path());
    ide.subWindowOf(window)->showMaximized();
    QApplication::processEvents();
    return window;
}

// Paints the window's text area as a paint event would.
void paintPage(scrib::EditorWindow& window, QImage& page) {
    window.viewport()->render(&page);
}

QImage pageFor(const scrib::EditorWindow& window) {
    return QImage(window.viewport()->size(), QImage::Format_RGB32);
}

void BM_OpenWindow(benchmark::State& state) {
    const std::string& path = bigFile().path();
    for (auto _ : state) {
        auto ide = startIde();
        const double start = now();
        scrib::EditorWindow* window = ide->openFileWindow(path);
        QApplication::processEvents();
        QImage page = pageFor(*window);
        paintPage(*window, page);
        state.SetIterationTime(now() - start);
        state.counters["lines"] = window->view().document->lineCount;
        ide->closeWindow(*window);
    }
}

void BM_RepaintPage(benchmark::State& state) {
    auto ide = startIde();
    scrib::EditorWindow& window = openMaximised(*ide);
    QImage page = pageFor(window);
    for (auto _ : state) {
        const double start = now();
        paintPage(window, page);
        state.SetIterationTime(now() - start);
    }
    state.counters["rows"] = window.view().rows;
}

// The same rows drawn as plain text in the window's font, without colours,
// margin or selection: what a page costs at the least.
void BM_PlainTextPage(benchmark::State& state) {
    auto ide = startIde();
    scrib::EditorWindow& window = openMaximised(*ide);
    const scrib::EditorLook& look = window.look();
    std::vector<QString> rows;
    const scrib::TextLine* line = window.view().document->firstLine();
    for (int row = 0; row < window.view().rows; ++row, line = line->next)
        rows.push_back(QString::fromLatin1(line->text(), line->length));
    QImage page = pageFor(window);
    const int baseline = QFontMetrics(look.font).ascent();
    for (auto _ : state) {
        const double start = now();
        QPainter painter(&page);
        painter.fillRect(page.rect(), Qt::white);
        painter.setFont(look.font);
        for (int row = 0; row < static_cast<int>(rows.size()); ++row)
            painter.drawText(look.leftMargin, row * look.lineHeight + baseline, rows[row]);
        painter.end();
        state.SetIterationTime(now() - start);
    }
}

// One run from the first line to the last: the time per key, as a user scrolling
// through the file feels it, and the slowest key.
void BM_PageDownToBottom(benchmark::State& state) {
    auto ide = startIde();
    scrib::EditorWindow& window = openMaximised(*ide);
    QImage page = pageFor(window);
    const scrib::Document& document = *window.view().document;
    int keys = 0;
    double slowest = 0;
    double total = 0;
    for (auto _ : state) {
        keys = 0;
        slowest = 0;
        const double start = now();
        while (window.view().caretLine != document.lastLine()) {
            const double keyStart = now();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
            QApplication::sendEvent(&window, &press);
            paintPage(window, page);
            slowest = std::max(slowest, now() - keyStart);
            ++keys;
        }
        total = now() - start;
        state.SetIterationTime(total);
        QKeyEvent top(QEvent::KeyPress, Qt::Key_Home, Qt::ControlModifier);
        QApplication::sendEvent(&window, &top);
    }
    state.counters["keys"] = keys;
    state.counters["ms_per_key"] = keys ? total * 1000 / keys : 0;
    state.counters["slowest_key_ms"] = slowest * 1000;
}

BENCHMARK(BM_OpenWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RepaintPage)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainTextPage)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageDownToBottom)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // A settings store of the bench's own, and no display needed.
    const std::string registry =
        (std::filesystem::temp_directory_path() / "scrib_window_bench.db").string();
    setenv("SCRIB_REGISTRY", registry.c_str(), 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    const int result = bench_support::RunWithRatios(
        argc, argv, {{"BM_RepaintPage/manual_time", "BM_PlainTextPage/manual_time"}});
    std::filesystem::remove(registry);
    return result;
}
