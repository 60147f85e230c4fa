/*
 * Runs the benchmarks chosen on the command line through a console reporter that also records each
 * iteration run's adjusted real time under its reported name. It then prints one row per requested
 * pair: the measured time divided by the reference time.
 */
#include "bench/support/ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace bench_support {

namespace {

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Only iteration runs are kept, so aggregate rows such as means never enter times. A name
    // reported twice keeps its last time.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int RunWithRatios(int argc, char** argv, const std::vector<Comparison>& comparisons) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-44s %-44s %8s\n", "measured", "reference", "ratio");
    for (const auto& [measured, reference] : comparisons) {
        auto m = reporter.times.find(measured);
        auto r = reporter.times.find(reference);
        // A pair is left out if either name did not run or if the reference time is zero.
        if (m == reporter.times.end() || r == reporter.times.end() || r->second == 0)
            continue;
        std::printf("%-44s %-44s %8.2f\n", measured.c_str(), reference.c_str(),
                    m->second / r->second);
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace bench_support
