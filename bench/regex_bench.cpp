// Our engine searching a generated 50 MB C file line by line, against
// `grep -c -E` with the same pattern on the same file. Both count matching
// lines; a difference in the counts fails the benchmark. Times are processor
// time (ours, and grep's as a child process), so that other work on the
// machine does not tilt the ratios.
#include "bench/support/ratio_reporter.h"
#include "editor/regex/regex.h"
#include "platform/process.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace {

// 50 shifted left by 20 bits is 52,428,800 bytes; generation stops after the first function that
// ends past this size.
constexpr std::size_t kFileSize = 50u << 20;

// One search: the name suffix used in the benchmark names and the extended-regex pattern given to
// both engines.
struct Search {
    const char* name;
    const char* pattern;
};

// Each entry becomes a pair of benchmarks and one comparison in main.
const Search kSearches[] = {
    {"literal", "checksum"},
    {"class", "[0-9]+\\.[0-9]+"},
    {"alternation", "malloc|realloc|free"},
};

// C-looking text: functions of declarations, loops, calls and comments built
// from a fixed vocabulary, the same on every run.
std::string generateSource() {
    static const char* const words[] = {
        "count",  "buffer", "index",    "length", "node",   "list",    "value", "result",
        "offset", "size",   "checksum", "header", "cursor", "total",   "limit", "table",
        "entry",  "flags",  "status",   "width",  "height", "counter", "name",  "record"};
    static const char* const types[] = {"int",      "long",   "char *",
                                        "unsigned", "double", "struct node *"};
    // Seed 42 makes the text identical on each run; the same text is searched in memory and
    // written to disk for grep.
    std::mt19937 random(42);
    const auto word = [&] { return std::string(words[random() % std::size(words)]); };
    const auto type = [&] { return std::string(types[random() % std::size(types)]); };
    const auto number = [&] { return std::to_string(random() % 1000); };
    std::string text;
    // Reserves a little past the limit, because the last function runs over it.
    text.reserve(kFileSize + 4096);
    int function = 0;
    // The size is checked only between functions, so the text always ends with a whole function
    // followed by a blank line.
    while (text.size() < kFileSize) {
        text += "/* " + word() + " the " + word() + " of each " + word() + " */\n";
        text += "static " + type() + " " + word() + "_" + std::to_string(function++) + "(" +
                type() + " " + word() + ", int " + word() + ")\n{\n";
        // 4 to 15 statements per function, 4 plus random() % 12.
        for (int statement = 0, n = 4 + random() % 12; statement < n; ++statement) {
            // Case 2 supplies lines for the alternation search and case 3 numbers with a literal
            // dot for the class search; "checksum" comes from the word table.
            switch (random() % 8) {
            case 0:
                text += "    " + type() + " " + word() + " = " + number() + ";\n";
                break;
            case 1:
                text += "    for (" + word() + " = 0; " + word() + " < " + word() + "; " + word() +
                        "++) {\n        " + word() + " += " + word() + "[" + word() + "];\n    }\n";
                break;
            case 2:
                text += "    " + word() + " = malloc(" + word() + " * " + number() + ");\n";
                break;
            case 3:
                text +=
                    "    " + word() + " = " + word() + " * " + number() + "." + number() + ";\n";
                break;
            case 4:
                text += "    printf(\"" + word() + " %d\\n\", " + word() + ");\n";
                break;
            case 5:
                text += "    if (" + word() + " > " + word() + ")\n        free(" + word() + ");\n";
                break;
            case 6:
                text += "    // " + word() + " and " + word() + "\n";
                break;
            default:
                text += "    " + word() + "->" + word() + " = " + word() + "(" + word() + ", " +
                        number() + ");\n";
                break;
            }
        }
        text += "    return " + word() + ";\n}\n\n";
    }
    return text;
}

struct SourceFile {
    std::string text;
    std::string path;

    // The text is generated in the initializer and then written to a file named with the process
    // id, so grep reads exactly the bytes the engine searches.
    SourceFile() : text(generateSource()) {
        path = (std::filesystem::temp_directory_path() /
                ("scrib_regex_bench_" + std::to_string(getpid()) + ".c"))
                   .string();
        std::ofstream(path, std::ios::binary).write(text.data(), std::streamsize(text.size()));
    }
    // The file is removed when the static is destroyed at exit.
    ~SourceFile() { std::filesystem::remove(path); }
};

// Generated once on first use and shared by every benchmark.
const SourceFile& source() {
    static const SourceFile file;
    return file;
}

// Processor time of the calling thread only, so time spent waiting is not counted.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// User plus system time of all children that have been waited for. This total only grows, so a
// before-and-after difference gives one grep's time, provided the child is waited for inside the
// window, as countWithGrep does.
double childrenSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) {
        return double(t.tv_sec) + double(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Splits the text on '\n' without copying. When find returns npos the rest is the last line and is
// consumed whole, and a text ending in '\n' stops without testing an extra empty line, the same
// way grep counts lines.
long countWithScrib(const scrib::RegularExpression& re, std::string_view text) {
    long count = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (re.match(line).hasMatch())
            ++count;
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return count;
}

long countWithGrep(const char* pattern, const std::string& path) {
    platform::ProcessOptions options;
    options.output = platform::StreamSpec::pipe();
    // LC_ALL=C runs grep in the C locale, so it reads the file as single bytes rather than
    // multibyte characters.
    options.environment = {{"LC_ALL", "C"}};
    auto grep = platform::Process::start({"grep", "-c", "-E", pattern, path}, options);
    if (!grep)
        return -1;
    std::string output;
    char chunk[256];
    // Reads the pipe until end of file before waiting, so grep cannot block on a full pipe.
    for (ssize_t n; (n = read(grep->outputFd(), chunk, sizeof chunk)) > 0;)
        output.append(chunk, std::size_t(n));
    grep->wait();
    // Returns -1 if grep did not start or printed nothing. With -c and one file, grep prints a
    // single count, and no matching lines still prints 0, which parses as 0.
    return output.empty() ? -1 : std::stol(output);
}

void BM_Scrib(benchmark::State& state, const Search& search) {
    const scrib::RegularExpression re(search.pattern);
    // grep's count is taken once, before timing, as the expected value.
    const long expected = countWithGrep(search.pattern, source().path);
    long count = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        // DoNotOptimize on the assignment keeps the count from being discarded.
        benchmark::DoNotOptimize(count = countWithScrib(re, source().text));
        state.SetIterationTime(threadSeconds() - start);
    }
    // The check runs after the loop, so a mismatch still lets every iteration run and then marks
    // the result as an error.
    if (count != expected)
        state.SkipWithError(
            ("count " + std::to_string(count) + ", grep counts " + std::to_string(expected))
                .c_str());
    state.counters["lines"] = double(count);
    // Each iteration searches the whole text, so throughput is reported in bytes of source
    // searched.
    state.SetBytesProcessed(std::int64_t(state.iterations() * source().text.size()));
}

void BM_Grep(benchmark::State& state, const Search& search) {
    long count = 0;
    for (auto _ : state) {
        // Taking childrenSeconds before and after measures grep's own processor time, not this
        // thread's time spent waiting.
        const double start = childrenSeconds();
        count = countWithGrep(search.pattern, source().path);
        state.SetIterationTime(childrenSeconds() - start);
    }
    // A -1 from the last run means grep did not run or printed nothing.
    if (count < 0)
        state.SkipWithError("grep did not run");
    state.counters["lines"] = double(count);
    state.SetBytesProcessed(std::int64_t(state.iterations() * source().text.size()));
}

} // namespace

int main(int argc, char** argv) {
    std::vector<bench_support::Comparison> comparisons;
    for (const Search& search : kSearches) {
        // The ratio keys below add /manual_time, the suffix that UseManualTime puts on these
        // names.
        const std::string scrib = std::string("Scrib/") + search.name;
        const std::string grep = std::string("Grep/") + search.name;
        benchmark::RegisterBenchmark(scrib.c_str(), BM_Scrib, search)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
        benchmark::RegisterBenchmark(grep.c_str(), BM_Grep, search)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
        // Each comparison puts this engine against grep for the same search.
        comparisons.emplace_back(scrib + "/manual_time", grep + "/manual_time");
    }
    return bench_support::RunWithRatios(argc, argv, comparisons);
}
