// Printing a 10,000-line C file into a PDF file: formatted (bold keywords and
// braces, italic comments) against the same lines plain; pages per second as a
// counter.
#include "bench/generated_c_source.h"
#include "bench/support/ratio_reporter.h"
#include "frame/print/page_printer.h"

#include <QGuiApplication>
#include <QPrinter>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

// Splits the generated text on '\n'; getline drops the newline characters.
std::vector<std::string> sourceLines() {
    std::istringstream text(bench_support::GenerateCSource(10000));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

void printToPdf(benchmark::State& state, bool formatted) {
    // The source lines are built once, outside the timed loop, so only printing is measured.
    const scrib::print::PrintSource source{"generated.c", sourceLines(), formatted};
    const std::string pdf =
        (std::filesystem::temp_directory_path() / "scrib_print_bench.pdf").string();
    scrib::print::PrintOptions options;
    options.lineNumbers = true;
    // pages keeps the count from the last iteration, and the rate below multiplies it by the
    // iteration count.
    int pages = 0;
    for (auto _ : state) {
        // A new printer for each iteration, writing a PDF to the same temporary file every time.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        pages = scrib::print::PrintDocuments(printer, {source}, options).pages;
    }
    // pages is a plain count per run; pages_per_s is a rate over the measured time.
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] =
        benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    std::filesystem::remove(pdf);
}

void BM_PrintFormattedC(benchmark::State& state) {
    printToPdf(state, true);
}
void BM_PrintPlain(benchmark::State& state) {
    printToPdf(state, false);
}

BENCHMARK(BM_PrintFormattedC)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PrintPlain)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    // The last argument 0 keeps a QT_QPA_PLATFORM value that is already set. Otherwise offscreen
    // lets QGuiApplication start without a display, and the application must exist before any
    // QPrinter is made.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    return bench_support::RunWithRatios(
        argc, argv, {{"BM_PrintFormattedC/iterations:3", "BM_PrintPlain/iterations:3"}});
}
