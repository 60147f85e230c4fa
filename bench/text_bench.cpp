// Loading and saving a generated 1,000,000-line C file against `wc -l` and a
// plain std::getline loop on the same file, with the memory a line costs; and
// 100,000 edits of a 20,000-line file, scattered or each near the last, with the
// undo of the last 255, against the same edits on a vector of strings.
#include "base/memory.h"
#include "bench/bench_clock.h"
#include "bench/generated_c_source.h"
#include "bench/support/ratio_reporter.h"
#include "editor/text/caret_moves.h"
#include "editor/text/document_list.h"
#include "editor/text/document_load.h"
#include "editor/text/document_save.h"
#include "editor/text/editor.h"
#include "editor/text/typing.h"
#include "editor/text/undo.h"
#include "platform/process.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using bench_support::ChildrenSeconds;
using bench_support::ThreadSeconds;

constexpr int kFileLines = 1000000;
constexpr int kEditLines = 20000;
constexpr int kEdits = 100000;
// Number of Undo calls made after each timed batch of edits.
constexpr int kUndone = 255;

// A function-local static, so the 1,000,000-line file is generated on the first call only. The
// load, save, wc and getline benchmarks all share it.
const bench_support::TemporaryFile& bigFile() {
    static const bench_support::TemporaryFile file("scrib_text_bench.c",
                                                   bench_support::GenerateCSource(kFileLines));
    return file;
}

// Gets the document for name (third argument true) and creates a view on it. Callers load text
// into it afterwards.
scrib::Document& openDocument(scrib::Editor& editor, const std::string& name) {
    scrib::Document* document = scrib::FindDocument(editor, name, true);
    scrib::CreateView(editor, *document);
    return *document;
}

// Each iteration builds a fresh Editor and document, so every load starts empty. Memory counters
// bracket only LoadDocument, and so does the thread-time clock. bytes_per_line is the heap growth
// divided by the lines loaded, taken from the last iteration: 80,000,000 bytes over 1,000,000
// lines gives 80.
void BM_Load(benchmark::State& state) {
    const std::string& path = bigFile().path();
    int lines = 0;
    double bytesPerLine = 0;
    for (auto _ : state) {
        scrib::Editor editor;
        scrib::Document& document = openDocument(editor, path);
        const auto before = scrib::GetMemoryCounters();
        const double start = ThreadSeconds();
        scrib::LoadDocument(editor, path, document);
        state.SetIterationTime(ThreadSeconds() - start);
        const auto after = scrib::GetMemoryCounters();
        lines = document.lineCount;
        bytesPerLine = double(after.bytesInUse - before.bytesInUse) / lines;
    }
    state.counters["lines"] = lines;
    state.counters["bytes_per_line"] = bytesPerLine;
    // Iterations times file size, so the report also shows throughput: 3 iterations of a 30 MB
    // file count 90 MB.
    state.SetBytesProcessed(std::int64_t(state.iterations()) *
                            std::int64_t(std::filesystem::file_size(path)));
}

// The document is opened under the target name but filled from the big file. Loading happens once,
// outside the loop, so each iteration times only WriteDocument to the ".saved" path. That file is
// removed at the end.
void BM_Save(benchmark::State& state) {
    const std::string target = bigFile().path() + ".saved";
    scrib::Editor editor;
    scrib::Document& document = openDocument(editor, target);
    scrib::LoadDocument(editor, bigFile().path(), document);
    for (auto _ : state) {
        const double start = ThreadSeconds();
        if (!scrib::WriteDocument(editor, target))
            state.SkipWithError("write failed");
        state.SetIterationTime(ThreadSeconds() - start);
    }
    std::filesystem::remove(target);
}

// Timed with ChildrenSeconds rather than ThreadSeconds, because the counting runs in the child
// process.
void BM_WcL(benchmark::State& state) {
    for (auto _ : state) {
        const double start = ChildrenSeconds();
        platform::ProcessOptions options;
        options.output = platform::StreamSpec::pipe();
        auto wc = platform::Process::start({"wc", "-l", bigFile().path()}, options);
        if (!wc) {
            state.SkipWithError("wc did not run");
            break;
        }
        char chunk[256];
        // Drains wc's output until end of file or error before waiting, so the child never stalls
        // on a full pipe.
        while (::read(wc->outputFd(), chunk, sizeof chunk) > 0) {
        }
        wc->wait();
        state.SetIterationTime(ChildrenSeconds() - start);
    }
}

// Baseline for loading: opening the file, splitting it into lines and storing each in a vector are
// all timed. DoNotOptimize keeps the vector from being optimised away.
void BM_GetlineRead(benchmark::State& state) {
    for (auto _ : state) {
        const double start = ThreadSeconds();
        std::ifstream in(bigFile().path(), std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(std::move(line));
        benchmark::DoNotOptimize(lines.data());
        state.SetIterationTime(ThreadSeconds() - start);
    }
}

// Reads the lines once, untimed. Each iteration times opening, writing every line followed by
// "\r\n" and closing, so the final flush is counted.
void BM_GetlineCopy(benchmark::State& state) {
    const std::string target = bigFile().path() + ".copied";
    std::vector<std::string> lines;
    {
        std::ifstream in(bigFile().path(), std::ios::binary);
        for (std::string line; std::getline(in, line);)
            lines.push_back(std::move(line));
    }
    for (auto _ : state) {
        const double start = ThreadSeconds();
        std::ofstream out(target, std::ios::binary);
        for (const std::string& line : lines)
            out << line << "\r\n";
        out.close();
        state.SetIterationTime(ThreadSeconds() - start);
    }
    std::filesystem::remove(target);
}

// One of the mixed edits: where, and what.
struct Edit {
    int line;   // from 1
    int column; // a fraction of the line, 0..1000
    int kind;   // 0-2 type, 3 Enter, 4 Backspace, 5 Delete
    char letter;
};

// Scattered: each edit anywhere in the text. Nearby: within 50 lines of the last,
// as when working through a file.
std::vector<Edit> edits(bool nearby) {
    // The fixed seed gives the editor and vector benchmarks the same edit sequence on every run.
    std::mt19937 random(11);
    std::vector<Edit> list(kEdits);
    int line = kEditLines / 2;
    for (Edit& edit : list) {
        line = nearby ? std::clamp(line + int(random() % 101) - 50, 1, kEditLines)
                      : int(random() % kEditLines) + 1;
        // Braced initialisation evaluates its elements left to right, so the four random() calls
        // always fill line, column, kind and letter in that order.
        edit = {line, int(random() % 1001), int(random() % 6), char('a' + random() % 26)};
    }
    return list;
}

// Backspace and Delete can join lines and shrink the document, so the target line is clamped to
// lineCount. The caret column is the edit's thousandths of the current line length, rounded down.
void applyEdits(scrib::Editor& editor, const std::vector<Edit>& list) {
    scrib::EditView& view = *editor.activeView;
    scrib::Document& document = *view.document;
    for (const Edit& edit : list) {
        scrib::GotoLine(editor, std::min(edit.line, document.lineCount));
        view.caretColumn = view.caretLine->length * edit.column / 1000;
        switch (edit.kind) {
        case 3:
            // Enter is sent as '\r' and Backspace as '\b' through HandleChar. Delete has its own
            // call.
            scrib::HandleChar(editor, '\r', 1, false);
            break;
        case 4:
            scrib::HandleChar(editor, '\b', 1, false);
            break;
        case 5:
            scrib::DeleteKey(editor, 1);
            break;
        default:
            scrib::HandleChar(editor, static_cast<unsigned char>(edit.letter), 1, false);
            break;
        }
    }
}

// The 20,000-line file, generated once and shared by all four edit benchmarks.
const bench_support::TemporaryFile& editFile() {
    static const bench_support::TemporaryFile file("scrib_edit_bench.c",
                                                   bench_support::GenerateCSource(kEditLines));
    return file;
}

// Every iteration starts from the same text, because it builds a fresh editor and reloads the
// file. Only applyEdits goes into the iteration time. The undo of the last kUndone edits is timed
// separately, and only the last iteration's undo time reaches the counter.
void edit(benchmark::State& state, bool nearby) {
    const std::vector<Edit> list = edits(nearby);
    double undoSeconds = 0;
    for (auto _ : state) {
        scrib::Editor editor;
        openDocument(editor, editFile().path());
        scrib::OpenIntoActiveDocument(editor, editFile().path());
        const double start = ThreadSeconds();
        applyEdits(editor, list);
        state.SetIterationTime(ThreadSeconds() - start);
        const double undoStart = ThreadSeconds();
        for (int i = 0; i < kUndone; ++i)
            scrib::Undo(editor);
        undoSeconds = ThreadSeconds() - undoStart;
    }
    state.counters["undo_255_ms"] = undoSeconds * 1000;
    // kIsRate makes the library divide this edit total by the measured time, reporting edits per
    // second.
    state.counters["edits_per_s"] = benchmark::Counter(double(kEdits) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}

void BM_ScatteredEdits(benchmark::State& state) {
    edit(state, false);
}

void BM_NearbyEdits(benchmark::State& state) {
    edit(state, true);
}

// The same edits on a vector of strings, the plainest editor buffer.
void editVector(benchmark::State& state, bool nearby) {
    const std::vector<Edit> list = edits(nearby);
    for (auto _ : state) {
        std::vector<std::string> lines;
        {
            std::ifstream in(editFile().path(), std::ios::binary);
            for (std::string line; std::getline(in, line);)
                lines.push_back(std::move(line));
        }
        const double start = ThreadSeconds();
        for (const Edit& edit : list) {
            const std::size_t at = std::min<std::size_t>(edit.line, lines.size()) - 1;
            std::string& line = lines[at];
            const std::size_t column = line.size() * std::size_t(edit.column) / 1000;
            switch (edit.kind) {
            case 3:
                // The substring is taken before insert runs, and insert can reallocate the vector
                // and leave line dangling. That is why the truncation below indexes lines[at]
                // again.
                lines.insert(lines.begin() + std::ptrdiff_t(at) + 1, line.substr(column));
                lines[at].resize(column);
                break;
            case 4:
                if (column > 0)
                    line.erase(column - 1, 1);
                else if (at > 0) {
                    lines[at - 1] += line;
                    lines.erase(lines.begin() + std::ptrdiff_t(at));
                }
                break;
            case 5:
                if (column < line.size())
                    line.erase(column, 1);
                else if (at + 1 < lines.size()) {
                    line += lines[at + 1];
                    lines.erase(lines.begin() + std::ptrdiff_t(at) + 1);
                }
                break;
            default:
                line.insert(column, 1, edit.letter);
                break;
            }
        }
        benchmark::DoNotOptimize(lines.data());
        state.SetIterationTime(ThreadSeconds() - start);
    }
}

void BM_VectorScatteredEdits(benchmark::State& state) {
    editVector(state, false);
}

void BM_VectorNearbyEdits(benchmark::State& state) {
    editVector(state, true);
}

// One table drives both registration and the reported names, so iteration counts cannot differ
// between the two.
struct Registered {
    const char* name;
    void (*function)(benchmark::State&);
    int iterations;
};

const Registered kBenchmarks[] = {
    {"Load", BM_Load, 3},
    {"Save", BM_Save, 3},
    {"WcL", BM_WcL, 5},
    {"GetlineRead", BM_GetlineRead, 3},
    {"GetlineCopy", BM_GetlineCopy, 3},
    {"ScatteredEdits", BM_ScatteredEdits, 2},
    {"VectorScatteredEdits", BM_VectorScatteredEdits, 2},
    {"NearbyEdits", BM_NearbyEdits, 2},
    {"VectorNearbyEdits", BM_VectorNearbyEdits, 2},
};

// The name Google Benchmark reports for a registered benchmark.
std::string reported(const char* name) {
    // Rebuilds the library's reported name, for example "Load/iterations:3/manual_time", so the
    // ratio pairs match the names recorded by the reporter. A name not in the table comes back
    // unchanged.
    for (const Registered& benchmark : kBenchmarks)
        if (std::string_view(benchmark.name) == name)
            return std::string(name) + "/iterations:" + std::to_string(benchmark.iterations) +
                   "/manual_time";
    return name;
}

} // namespace

int main(int argc, char** argv) {
    // UseManualTime makes the values passed to SetIterationTime the reported times, in
    // milliseconds.
    for (const Registered& registered : kBenchmarks)
        benchmark::RegisterBenchmark(registered.name, registered.function)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(registered.iterations);
    // Each pair prints the first benchmark's time as a multiple of the second's.
    return bench_support::RunWithRatios(
        argc, argv,
        {{reported("Load"), reported("WcL")},
         {reported("Load"), reported("GetlineRead")},
         {reported("Save"), reported("WcL")},
         {reported("Save"), reported("GetlineCopy")},
         {reported("ScatteredEdits"), reported("VectorScatteredEdits")},
         {reported("NearbyEdits"), reported("VectorNearbyEdits")}});
}
