// The analysis tools against the ones C programmers know, on a real C tree
// (bench/analysis-bench fetches one): the function list (scribscan functions
// against universal-ctags -R -x), the callers (scribscan callers against
// cscope -b -R, then -L3 for one name), and find in files (literal, whole-word,
// regular expression) against grep -rn, and ripgrep when it is installed; the
// metrics of every function (scribscan metrics against pmccabe, same files);
// the binary editor's search for 16 bytes at the end of a 512 MB file against
// grep -obUaP.
// Programs are timed by the processor time they used, which the other work on
// a shared machine inflates less than wall time; find in files runs in process.
#include "analysis/binary/binary_file.h"
#include "analysis/grep/find_in_files.h"
#include "bench/support/ratio_reporter.h"
#include "platform/process.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// State that main fills once before any benchmark runs and that every benchmark reads through
// setup().
struct Setup {
    std::string tree;                // the C tree
    std::string scribscan;           // the program
    std::string scratch;             // cscope's database
    std::vector<std::string> cFiles; // every .c and .h file of the tree
    // These record whether the tool answered its version query; main registers that tool's
    // benchmarks and comparisons only when the flag is true.
    bool ripgrep = false;
    bool pmccabe = false;
};

// A function-local static, so every caller shares the one Setup.
Setup& setup() {
    static Setup s;
    return s;
}

// Processor seconds, user plus system, of this process (RUSAGE_SELF) or of its waited-for children
// (RUSAGE_CHILDREN).
double cpuSeconds(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    // For example, 2 s and 250000 µs give 2.25.
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs argv with its output discarded, with directory as the working directory, and waits for it.
// The result is true only when the program started and exited with code 0, which main also uses to
// probe for installed tools.
bool run(const std::vector<std::string>& argv, const std::string& directory = {}) {
    platform::ProcessOptions options;
    options.output = platform::StreamSpec::null();
    options.workingDirectory = directory;
    auto process = platform::Process::start(argv, options);
    if (!process)
        return false;
    process->wait();
    return process->exitCode() == 0;
}

// Times the programs of one iteration together.
void runPrograms(benchmark::State& state, const std::vector<std::vector<std::string>>& programs,
                 const std::string& directory = {}) {
    for (auto _ : state) {
        // Children's time counts only children that have been waited for; run waits for each one,
        // so the difference covers every program of this iteration.
        const double before = cpuSeconds(RUSAGE_CHILDREN);
        for (const auto& argv : programs)
            if (!run(argv, directory)) {
                // One failing program marks the whole benchmark as failed and leaves its loop, so
                // a missing or broken tool reports an error instead of a time.
                state.SkipWithError(("failed: " + argv.front()).c_str());
                return;
            }
        state.SetIterationTime(cpuSeconds(RUSAGE_CHILDREN) - before);
    }
}

void BM_ScribscanFunctions(benchmark::State& state) {
    runPrograms(state, {{setup().scribscan, "functions", setup().tree}});
}
void BM_CtagsFunctions(benchmark::State& state) {
    runPrograms(state, {{"ctags", "-R", "-x", "--languages=C", "--kinds-C=f", setup().tree}});
}
void BM_ScribscanCallers(benchmark::State& state) {
    runPrograms(state, {{setup().scribscan, "callers", setup().tree}});
}
void BM_CscopeBuildAndQuery(benchmark::State& state) {
    // The build and the query are timed together as one iteration: -u rebuilds the database every
    // time, and -d makes the query read it without updating. cscope runs with the tree as its
    // working directory.
    const std::string database = setup().scratch + "/cscope.out";
    runPrograms(state,
                {{"cscope", "-b", "-R", "-u", "-f", database},
                 {"cscope", "-d", "-f", database, "-L3", "png_error"}},
                setup().tree);
}

// grep's options for a search: whole words, an extended expression.
enum Kind { Literal, Word, Expression };
// Indexed by Kind, so the in-process search and the tools look for the same text in each mode.
const char* const kPatterns[] = {"png_ptr->", "row_info", "png_[a-z]+_16\\("};

// Times the in-process search by the whole process's processor time; the hit count of the last
// iteration becomes the hits counter.
void findInFiles(benchmark::State& state, Kind kind) {
    scrib::GrepOptions options;
    options.pattern = kPatterns[kind];
    options.directory = setup().tree;
    options.mask = "*.c *.h";
    // Case-sensitive and recursive, as grep -r is; Word and Expression each add one flag.
    options.flags = scrib::grep_flags::CaseSensitive | scrib::grep_flags::Subdirectories;
    if (kind == Word)
        options.flags |= scrib::grep_flags::WholeWords;
    if (kind == Expression)
        options.flags |= scrib::grep_flags::RegularExpression;
    std::size_t hits = 0;
    for (auto _ : state) {
        const double before = cpuSeconds(RUSAGE_SELF);
        hits = scrib::FindInFiles(options).hits.size();
        state.SetIterationTime(cpuSeconds(RUSAGE_SELF) - before);
    }
    state.counters["hits"] = static_cast<double>(hits);
}

// For example, grep with Word gives grep -rn --include=*.c --include=*.h -w -F -e row_info
// followed by the tree.
std::vector<std::string> grepCommand(const char* program, Kind kind) {
    std::vector<std::string> argv{program, "-rn"};
    // ripgrep's list replaces grep's: --no-ignore and --hidden stop it from skipping files that
    // grep reads, and -g globs take the place of --include.
    if (std::string(program) == "rg")
        argv = {"rg", "-n", "--no-ignore", "--hidden", "-g", "*.c", "-g", "*.h"};
    else
        argv.insert(argv.end(), {"--include=*.c", "--include=*.h"});
    if (kind == Word)
        argv.push_back("-w");
    // rg reads a pattern as a regular expression by default, so only grep needs -E; the literal
    // and whole-word searches get -F on both tools.
    if (kind == Expression && std::string(program) == "grep")
        argv.push_back("-E");
    if (kind != Expression)
        argv.push_back("-F");
    argv.insert(argv.end(), {"-e", kPatterns[kind], setup().tree});
    return argv;
}

void BM_FindInFilesLiteral(benchmark::State& state) {
    findInFiles(state, Literal);
}
void BM_FindInFilesWord(benchmark::State& state) {
    findInFiles(state, Word);
}
void BM_FindInFilesExpression(benchmark::State& state) {
    findInFiles(state, Expression);
}
void BM_GrepLiteral(benchmark::State& state) {
    runPrograms(state, {grepCommand("grep", Literal)});
}
void BM_GrepWord(benchmark::State& state) {
    runPrograms(state, {grepCommand("grep", Word)});
}
void BM_GrepExpression(benchmark::State& state) {
    runPrograms(state, {grepCommand("grep", Expression)});
}
void BM_RipgrepLiteral(benchmark::State& state) {
    runPrograms(state, {grepCommand("rg", Literal)});
}
void BM_RipgrepWord(benchmark::State& state) {
    runPrograms(state, {grepCommand("rg", Word)});
}
void BM_RipgrepExpression(benchmark::State& state) {
    runPrograms(state, {grepCommand("rg", Expression)});
}

// 512 << 20 is 536,870,912 bytes, which is 8,192 blocks of 65,536, so the loop below writes whole
// blocks and the pattern starts exactly at offset kBinarySize.
constexpr std::uint64_t kBinarySize = 512ull << 20;
constexpr std::string_view kBinaryPattern = "SCRIBPATTERN0123";

// 512 MB of pseudo-random bytes with the pattern at the very end, made once.
const std::string& binaryFile() {
    // Built on the first call and kept for the rest of the run; both binary benchmarks share this
    // file.
    static const std::string path = [] {
        const std::string file = setup().scratch + "/big.bin";
        // One 64 KiB block is generated and written again and again, so only 64 KiB has to be
        // generated.
        std::vector<char> block(1 << 16);
        // A fixed seed gives the same bytes on every run; each step of the generator supplies one
        // byte from its top bits.
        std::uint32_t seed = 12345;
        for (char& byte : block) {
            seed = seed * 1103515245u + 12345u;
            byte = static_cast<char>(seed >> 24);
        }
        std::FILE* out = std::fopen(file.c_str(), "wb");
        // If the file cannot be opened, nothing is written but the path is still returned; the
        // search benchmark then fails to open the file or find the pattern and reports an error.
        for (std::uint64_t written = 0; out && written < kBinarySize; written += block.size())
            std::fwrite(block.data(), 1, block.size(), out);
        if (out) {
            std::fwrite(kBinaryPattern.data(), 1, kBinaryPattern.size(), out);
            std::fclose(out);
        }
        return file;
    }();
    return path;
}

void BM_BinaryEditorSearch(benchmark::State& state) {
    const std::string& file = binaryFile();
    const auto pattern = std::span(reinterpret_cast<const std::uint8_t*>(kBinaryPattern.data()),
                                   kBinaryPattern.size());
    for (auto _ : state) {
        const double before = cpuSeconds(RUSAGE_SELF);
        // Opening is inside the timed region, so each iteration pays for the open plus a search
        // from offset 0. Any result other than kBinarySize means the pattern was not found where
        // it was written.
        scrib::BinaryFile binary;
        if (!binary.open(file) || binary.find(pattern, 0) != kBinarySize) {
            state.SkipWithError("the pattern was not found");
            return;
        }
        state.SetIterationTime(cpuSeconds(RUSAGE_SELF) - before);
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in kilobytes on Linux, so dividing by 1024 gives megabytes; it is the peak of
    // the whole process, earlier benchmarks included.
    state.counters["maxRssMB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
void BM_GrepBinary(benchmark::State& state) {
    // -o and -b print each match with its byte offset, -U and -a read the binary file as text, and
    // -P takes the pattern as a Perl expression.
    runPrograms(state, {{"grep", "-obUaP", std::string(kBinaryPattern), binaryFile()}});
}

// Appends every .c and .h file in sorted order, so both metric tools get the same list in the same
// order.
std::vector<std::string> withFiles(std::vector<std::string> argv) {
    argv.insert(argv.end(), setup().cFiles.begin(), setup().cFiles.end());
    return argv;
}
void BM_ScribscanMetrics(benchmark::State& state) {
    runPrograms(state, {withFiles({setup().scribscan, "metrics"})});
}
void BM_Pmccabe(benchmark::State& state) {
    runPrograms(state, {withFiles({"pmccabe"})});
}

} // namespace

int main(int argc, char** argv) {
    const char* tree = std::getenv("SCRIB_BENCH_C_TREE");
    if (!tree || !fs::is_directory(tree)) {
        std::fprintf(stderr, "analysis_bench: set SCRIB_BENCH_C_TREE to a C source tree "
                             "(bench/analysis-bench fetches one)\n");
        return 1;
    }
    // Made absolute and normalised, so programs run from another working directory, such as
    // cscope, see the same path.
    setup().tree = fs::absolute(tree).lexically_normal().string();
    setup().scribscan = SCRIB_ROOT_BIN "/scribscan";
    // Named by process id, so runs at the same time do not share it; it holds cscope's database
    // and the binary file, and it is removed at the end.
    setup().scratch = fs::temp_directory_path() / ("scrib-cscope-" + std::to_string(::getpid()));
    fs::create_directories(setup().scratch);
    setup().ripgrep = run({"rg", "--version"});
    setup().pmccabe = run({"pmccabe", "-V"});
    for (const auto& entry : fs::recursive_directory_iterator(setup().tree))
        if (entry.is_regular_file() &&
            (entry.path().extension() == ".c" || entry.path().extension() == ".h"))
            setup().cFiles.push_back(entry.path().string());
    // Sorting makes the file order the same on every run, since the directory walk's order is
    // unspecified.
    std::ranges::sort(setup().cFiles);

    // Every benchmark times itself with SetIterationTime, so each one is registered with manual
    // time and reported in milliseconds.
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    };
    add("ScribscanFunctions", BM_ScribscanFunctions);
    add("CtagsFunctions", BM_CtagsFunctions);
    add("ScribscanCallers", BM_ScribscanCallers);
    add("CscopeBuildAndQuery", BM_CscopeBuildAndQuery);
    add("FindInFilesLiteral", BM_FindInFilesLiteral);
    add("FindInFilesWord", BM_FindInFilesWord);
    add("FindInFilesExpression", BM_FindInFilesExpression);
    add("GrepLiteral", BM_GrepLiteral);
    add("GrepWord", BM_GrepWord);
    add("GrepExpression", BM_GrepExpression);
    // Each pair names a measured benchmark and the reference it is compared with.
    std::vector<bench_support::Comparison> comparisons = {
        {"ScribscanFunctions", "CtagsFunctions"},
        {"ScribscanCallers", "CscopeBuildAndQuery"},
        {"FindInFilesLiteral", "GrepLiteral"},
        {"FindInFilesWord", "GrepWord"},
        {"FindInFilesExpression", "GrepExpression"}};
    if (setup().ripgrep) {
        add("RipgrepLiteral", BM_RipgrepLiteral);
        add("RipgrepWord", BM_RipgrepWord);
        add("RipgrepExpression", BM_RipgrepExpression);
        comparisons.insert(comparisons.end(), {{"FindInFilesLiteral", "RipgrepLiteral"},
                                               {"FindInFilesWord", "RipgrepWord"},
                                               {"FindInFilesExpression", "RipgrepExpression"}});
    } else {
        std::fprintf(stderr,
                     "analysis_bench: ripgrep (rg) is not installed; its column is left out\n");
    }
    add("BinaryEditorSearch", BM_BinaryEditorSearch);
    add("GrepBinary", BM_GrepBinary);
    comparisons.push_back({"BinaryEditorSearch", "GrepBinary"});
    if (setup().pmccabe) {
        add("ScribscanMetrics", BM_ScribscanMetrics);
        add("Pmccabe", BM_Pmccabe);
        comparisons.push_back({"ScribscanMetrics", "Pmccabe"});
    } else {
        std::fprintf(stderr, "analysis_bench: pmccabe is not installed; its row is left out\n");
    }
    // Google Benchmark appends /manual_time to the name of a manually timed benchmark, so the
    // pairs must carry it to match the reported names.
    for (auto& [measured, reference] : comparisons) {
        measured += "/manual_time";
        reference += "/manual_time";
    }
    const int result = bench_support::RunWithRatios(argc, argv, comparisons);
    // The scratch directory is removed after all benchmarks have run, whatever their result.
    fs::remove_all(setup().scratch);
    return result;
}
