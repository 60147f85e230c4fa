// Building the comment spans and the function list of a generated 100,000-line C
// file, against one plain walk over the same lines that looks for '/' in each.
#include "bench/bench_clock.h"
#include "bench/generated_c_source.h"
#include "bench/support/ratio_reporter.h"
#include "editor/language/comment_scan.h"
#include "editor/language/function_list.h"
#include "editor/text/document_list.h"
#include "editor/text/document_load.h"
#include "editor/text/editor.h"

#include <benchmark/benchmark.h>
#include <cstring>

namespace {

using bench_support::ThreadSeconds;

// The number of generated lines loaded into the one shared document.
constexpr int kLines = 100000;

// file is declared first, so it is written before the constructor body opens its path, and it is
// destroyed after editor.
struct LoadedSource {
    bench_support::TemporaryFile file{"scrib_language_bench.c",
                                      bench_support::GenerateCSource(kLines)};
    scrib::Editor editor;
    scrib::Document* document;

    // Runs once; the document, its view and the loaded text are then shared by all three
    // benchmarks.
    LoadedSource() {
        document = scrib::FindDocument(editor, file.path(), true);
        scrib::CreateView(editor, *document);
        scrib::OpenIntoActiveDocument(editor, file.path());
    }
};

// A function-local static loads the file on first use and reuses it after that, so loading time
// falls outside every timed region.
LoadedSource& source() {
    static LoadedSource loaded;
    return loaded;
}

void BM_CommentSpans(benchmark::State& state) {
    LoadedSource& loaded = source();
    for (auto _ : state) {
        // The valid flag is cleared before the clock starts, so only ScanComments falls inside the
        // measured time.
        loaded.document->clear(scrib::Document::CommentSpansValid);
        const double start = ThreadSeconds();
        scrib::ScanComments(loaded.editor, *loaded.document);
        // Processor time of this thread goes to manual timing, which main turns on with
        // UseManualTime.
        state.SetIterationTime(ThreadSeconds() - start);
    }
    // The span count from the last pass is reported as a counter.
    state.counters["spans"] = double(loaded.document->commentSpans.size());
}

void BM_FunctionList(benchmark::State& state) {
    LoadedSource& loaded = source();
    for (auto _ : state) {
        // As with comment spans, the flag is cleared outside the timed region.
        loaded.document->clear(scrib::Document::FunctionListValid);
        const double start = ThreadSeconds();
        scrib::RefreshFunctionList(loaded.editor, *loaded.document);
        state.SetIterationTime(ThreadSeconds() - start);
    }
    state.counters["functions"] = double(loaded.document->functionList.size());
}

// The baseline walks the linked lines from firstLine up to the sentinel and runs one memchr for
// '/' on each line, counting the lines that contain one.
void BM_LineWalk(benchmark::State& state) {
    LoadedSource& loaded = source();
    const scrib::Document& document = *loaded.document;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        int found = 0;
        for (const scrib::TextLine* line = document.firstLine(); line != document.sentinel;
             line = line->next)
            found +=
                std::memchr(line->text(), '/', static_cast<std::size_t>(line->length)) != nullptr;
        // Keeps the count from being optimised away, since nothing else reads it.
        benchmark::DoNotOptimize(found);
        state.SetIterationTime(ThreadSeconds() - start);
    }
}

} // namespace

int main(int argc, char** argv) {
    using Benchmark = void (*)(benchmark::State&);
    // These names, plus the /manual_time suffix that UseManualTime adds, are the keys the ratios
    // below look up.
    const std::pair<const char*, Benchmark> benchmarks[] = {{"CommentSpans", BM_CommentSpans},
                                                            {"FunctionList", BM_FunctionList},
                                                            {"LineWalk", BM_LineWalk}};
    for (const auto& [name, function] : benchmarks)
        benchmark::RegisterBenchmark(name, function)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    // Each comparison pairs a scan with the plain line walk over the same lines.
    return bench_support::RunWithRatios(argc, argv,
                                        {{"CommentSpans/manual_time", "LineWalk/manual_time"},
                                         {"FunctionList/manual_time", "LineWalk/manual_time"}});
}
