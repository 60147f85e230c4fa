// What the CodeView step costs a link, and how fast its output is read back.
// Runs on the sample objects the tests build (build/tests/toolchain/samples).
#include "bench/support/ratio_reporter.h"
#include "formats/codeview/cv_reader.h"
#include "formats/pe/pe_directories.h"
#include "formats/pe/pe_image.h"
#include "platform/process.h"
#include "toolchain/codeview/codeview_builder.h"
#include "toolchain/codeview/dwarf_info.h"
#include "toolchain/codeview/linked_image.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
namespace pe = formats::pe;

// Both directories come from macros defined at build time.
const fs::path kSamples = SCRIB_TOOLCHAIN_SAMPLES_BUILT;
const fs::path kBin = SCRIB_ROOT_BIN;

// Each iteration is one complete run of the process, timed by the library's own clock since no
// manual time is set. The process runs in the temporary directory with its error output discarded.
// A failed start, a failed wait or a nonzero exit code skips the benchmark and stops its loop.
void run(benchmark::State& state, const std::vector<std::string>& argv) {
    platform::ProcessOptions options;
    options.workingDirectory = (fs::temp_directory_path()).string();
    options.error = platform::StreamSpec::null();
    for (auto _ : state) {
        const auto process = platform::Process::start(argv, options);
        if (!process || !process->wait() || process->exitCode() != 0) {
            state.SkipWithError("the link failed");
            return;
        }
    }
}

// All three link benchmarks write the same output file in the temporary directory.
const std::string kOutput = (fs::temp_directory_path() / "toolchain_bench.exe").string();

void LinkWithCodeView(benchmark::State& state) {
    run(state, {(kBin / "moxlnk.exe").string(), "-o", kOutput, (kSamples / "main.obj").string(),
                (kSamples / "shapes.lib").string()});
}
BENCHMARK(LinkWithCodeView)->Unit(benchmark::kMillisecond);

// The same link with -s added, so the LinkWithCodeView/LinkStripped ratio shows what that flag
// changes in link time.
void LinkStripped(benchmark::State& state) {
    run(state, {(kBin / "moxlnk.exe").string(), "-s", "-o", kOutput,
                (kSamples / "main.obj").string(), (kSamples / "shapes.lib").string()});
}
BENCHMARK(LinkStripped)->Unit(benchmark::kMillisecond);

void CrossCompilerLink(benchmark::State& state) {
    run(state, {"i686-w64-mingw32-gcc", "-o", kOutput, (kSamples / "main.obj").string(),
                (kSamples / "shapes.lib").string()});
}
BENCHMARK(CrossCompilerLink)->Unit(benchmark::kMillisecond);

std::unique_ptr<pe::Image> loadShapes() {
    std::string error;
    return pe::Image::load((kSamples / "shapes.exe").string(), error);
}

// The DWARF of main.c and list.c, found by unit name.
std::vector<toolchain::cv::ObjectDebugInfo> ownUnits(const pe::Image& image) {
    toolchain::cv::LinkedImage linked;
    std::string error;
    std::vector<toolchain::dwarf::Unit> units;
    std::vector<toolchain::cv::ObjectDebugInfo> objects;
    if (!linked.open(image, error) ||
        !toolchain::dwarf::ReadUnits(linked.dwarfSections(), 0, linked.dwarfSections().info.size(),
                                     units, error))
        return objects;
    for (const toolchain::dwarf::Unit& unit : units) {
        const std::string_view name = unit.root().name();
        if (name.ends_with("main.c") || name.ends_with("list.c"))
            objects.push_back({std::string(name), unit.offset, unit.end});
    }
    return objects;
}

void ConvertDwarfToCodeView(benchmark::State& state) {
    const auto image = loadShapes();
    const auto objects = image ? ownUnits(*image) : std::vector<toolchain::cv::ObjectDebugInfo>();
    if (objects.empty()) {
        state.SkipWithError("build the samples first (target toolchain_samples)");
        return;
    }
    // Each iteration converts into a fresh CodeView, so output from earlier runs never
    // accumulates.
    for (auto _ : state) {
        toolchain::cv::CodeView codeView;
        std::string error;
        toolchain::cv::BuildCodeView(*image, objects, {}, codeView, error);
        benchmark::DoNotOptimize(codeView.bytes.data());
    }
}
BENCHMARK(ConvertDwarfToCodeView)->Unit(benchmark::kMicrosecond);

void ReadCodeView(benchmark::State& state) {
    const auto image = loadShapes();
    std::vector<pe::DebugDirectoryEntry> entries;
    std::string error;
    if (!image || !pe::ReadDebugDirectory(*image, entries, error) || entries.empty()) {
        state.SkipWithError("build the samples first (target toolchain_samples)");
        return;
    }
    // Only the first debug directory entry is parsed. Its data is fetched once, outside the timed
    // loop.
    const auto data = pe::DebugData(*image, entries.front());
    for (auto _ : state) {
        auto info = formats::cv::CodeViewInfo::parse(*data, error);
        benchmark::DoNotOptimize(info.get());
    }
}
BENCHMARK(ReadCodeView)->Unit(benchmark::kMicrosecond);

} // namespace

// Plain names with no suffix, because these benchmarks set neither iteration counts nor manual
// time.
int main(int argc, char** argv) {
    return bench_support::RunWithRatios(
        argc, argv,
        {{"LinkWithCodeView", "LinkStripped"}, {"LinkWithCodeView", "CrossCompilerLink"}});
}
