// The CMS against GNU RCS and GNU diff, each run as a program on the same files:
// (1) revision 1.1 out of 1,000 revisions of a 10,000-line file (cms cat against
// co -p), (2) two 200,000-line files with 0.5% of the lines changed (cms diff
// against diff -n), (3) the size of our edit script against diff -n --minimal's.
#include "base/replacing_file_writer.h"
#include "bench/support/ratio_reporter.h"
#include "cms/archive_reader.h"
#include "cms/archive_writer.h"
#include "cms/diff_engine.h"
#include "cms/rcs_file.h"
#include "cms/revision_text.h"
#include "cms/text_file.h"
#include "platform/process.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace scrib::cms;

// Paths that main sets before the data is generated; every benchmark reads them through files().
struct Files {
    fs::path dir;
    std::string cms;     // the cms program
    std::string archive; // 1,000 revisions
    std::string rcsFile; // the same history as an RCS file
    std::string oldText, newText;
};

Files& files() {
    static Files f;
    return f;
}

// A line has 0 to 7 spaces of indent, then 1 to 8 words from the list, each followed by a space,
// then a number below 1000. The result depends only on the generator's state.
std::string randomLine(std::mt19937& random) {
    static const char* words[] = {"int", "x",   "=",     "return", "if",    "(",
                                  ")",   "{",   "}",     "count",  "value", "+",
                                  "1;",  "for", "while", "buffer", "->",    "next"};
    std::string line(random() % 8, ' ');
    const unsigned count = 1 + random() % 8;
    for (unsigned k = 0; k < count; ++k) {
        line += words[random() % (sizeof words / sizeof *words)];
        line += ' ';
    }
    return line + std::to_string(random() % 1000);
}

// Each revision changes a few lines here and there.
std::vector<std::string> evolve(std::mt19937& random, const std::vector<std::string>& text) {
    // Each line draws pick from 0 to 1999. Picks 0 and 1 drop the line, 2 and 3 replace it with
    // two random lines, 4 to 6 replace it with one, and the rest keep it, so a 10,000-line text
    // loses about 10 lines and changes about 25 per revision.
    std::vector<std::string> next;
    next.reserve(text.size() + 8);
    for (const std::string& line : text) {
        const unsigned pick = random() % 2000;
        if (pick < 2)
            continue;
        if (pick < 4)
            next.push_back(randomLine(random));
        next.push_back(pick < 7 ? randomLine(random) : line);
    }
    return next;
}

// The views point into lines, so they stay valid only while lines lives, which holds for each call
// in makeArchive.
std::vector<std::string_view> views(const std::vector<std::string>& lines) {
    return {lines.begin(), lines.end()};
}

void makeArchive() {
    std::mt19937 random(1);
    std::vector<std::string> text(10000);
    for (std::string& line : text)
        line = randomLine(random);
    Archive archive;
    std::vector<std::string> previous;
    constexpr int kRevisions = 1000;
    // texts[i] holds revision 1.(i+1), each evolved from the one before with the seed-1 generator,
    // so every run builds the same history.
    std::vector<std::vector<std::string>> texts = {text};
    for (int r = 2; r <= kRevisions; ++r)
        texts.push_back(evolve(random, texts.back()));
    // Deltas are added from the newest down. The head keeps its full text, and each older revision
    // keeps only the script from the revision after it to its own text, so reaching 1.1 means
    // applying 999 scripts.
    for (int r = kRevisions; r >= 1; --r) {
        Delta delta;
        delta.number = "1." + std::to_string(r);
        delta.date = "2020.1." + std::to_string(1 + r / 100) + ".0.0." + std::to_string(r % 60);
        delta.author = "BENCH";
        // Each delta links to the revision below it, and 1.1 ends the chain with an empty next.
        delta.next = r > 1 ? "1." + std::to_string(r - 1) : "";
        const std::vector<std::string>& own = texts[static_cast<std::size_t>(r - 1)];
        std::string body;
        if (r == kRevisions)
            for (const std::string& line : own)
                body += line + "\n";
        else
            body = MakeEditScript(views(texts[static_cast<std::size_t>(r)]), views(own));
        delta.text = EncodedText::fromPlain(body);
        delta.hasText = true;
        archive.addDelta(delta);
    }
    archive.head = "1." + std::to_string(kRevisions);
    WriteArchiveFile(files().archive, archive);
    // The same history is exported as an RCS file, so co reads the same revisions that cms does.
    scrib::WriteFileReplacing(files().rcsFile, ExportRcs(archive));
}

void makeDiffPair() {
    std::mt19937 random(2);
    std::string oldText, newText;
    for (int i = 0; i < 200000; ++i) {
        // Each line ends in its own index, so no two old lines are equal.
        const std::string line = randomLine(random) + " " + std::to_string(i);
        oldText += line + "\n";
        // Picks 0 and 1 drop the line, 2 replaces it with two random lines, 3 and 4 replace it
        // with one, and the rest keep it: 5 in 1,000 lines, the 0.5% of the header.
        const unsigned pick = random() % 1000;
        if (pick < 2)
            continue; // deleted
        if (pick < 3)
            newText += randomLine(random) + "\n"; // inserted
        newText += (pick < 5 ? randomLine(random) : line) + "\n";
    }
    scrib::WriteFileReplacing(files().oldText, oldText);
    scrib::WriteFileReplacing(files().newText, newText);
}

double childCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Times a program by the processor time it used (user and system), which the
// other work on a shared machine does not inflate the way it inflates wall time.
void runProgram(benchmark::State& state, const std::vector<std::string>& argv) {
    platform::ProcessOptions options;
    options.output = platform::StreamSpec::null();
    for (auto _ : state) {
        const double before = childCpuSeconds();
        auto process = platform::Process::start(argv, options);
        if (!process) {
            state.SkipWithError("cannot start the program");
            return;
        }
        process->wait();
        // RUSAGE_CHILDREN grows only once wait() has reaped the program, so the reading taken
        // after wait includes all of its time.
        state.SetIterationTime(childCpuSeconds() - before);
    }
}

void BM_CmsCatRevision1_1(benchmark::State& state) {
    runProgram(state, {files().cms, "cat", "-r", "1.1", files().archive});
}
BENCHMARK(BM_CmsCatRevision1_1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RcsCoRevision1_1(benchmark::State& state) {
    runProgram(state, {"co", "-q", "-ko", "-p", "-r1.1", files().rcsFile});
}
BENCHMARK(BM_RcsCoRevision1_1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same retrieval inside one process: reading the archive and applying 999
// scripts, timed by processor time like the programs.
void BM_RevisionLinesInProcess(benchmark::State& state) {
    // CLOCK_PROCESS_CPUTIME_ID counts user and system time of all this process's threads, a
    // measure close to the programs' children time.
    auto cpuSeconds = [] {
        timespec now{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    };
    for (auto _ : state) {
        const double before = cpuSeconds();
        const Archive archive = ReadArchiveFile(files().archive);
        // DoNotOptimize keeps the joined text from being thrown away, so the whole retrieval is
        // timed.
        benchmark::DoNotOptimize(JoinCrLf(RevisionLines(archive, "1.1").lines()));
        state.SetIterationTime(cpuSeconds() - before);
    }
}
BENCHMARK(BM_RevisionLinesInProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CmsDiff200k(benchmark::State& state) {
    runProgram(state, {files().cms, "diff", files().oldText, files().newText});
}
BENCHMARK(BM_CmsDiff200k)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GnuDiff200k(benchmark::State& state) {
    runProgram(state, {"diff", "-n", files().oldText, files().newText});
}
BENCHMARK(BM_GnuDiff200k)->UseManualTime()->Unit(benchmark::kMillisecond);

// Sends standard output to size.out and returns its length after CRLF line ends become LF, so both
// programs are measured alike; the result is 0 if the program cannot start.
std::size_t outputSize(const std::vector<std::string>& argv) {
    const fs::path out = files().dir / "size.out";
    platform::ProcessOptions options;
    options.output = platform::StreamSpec::file(out.string());
    auto process = platform::Process::start(argv, options);
    if (!process)
        return 0;
    process->wait();
    return FromCrLf(ReadFileBytes(out.string()).value_or("")).size();
}

void printScriptSizes() {
    const std::size_t ours = outputSize({files().cms, "diff", files().oldText, files().newText});
    const std::size_t minimal =
        outputSize({"diff", "-n", "--minimal", files().oldText, files().newText});
    // The ratio is 0 when diff wrote nothing, so there is never a division by zero.
    std::printf("edit script bytes (LF): cms diff %zu, diff -n --minimal %zu, ratio %.4f\n", ours,
                minimal, minimal ? static_cast<double>(ours) / static_cast<double>(minimal) : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    Files& f = files();
    char pattern[] = "/tmp/cms-bench-XXXXXX";
    // mkdtemp replaces the X's in place, which is why the pattern is a writable array and not a
    // literal.
    f.dir = ::mkdtemp(pattern);
    // For example, a bench run as /x/build/bench/cms_bench uses /x/build/root/bin/cms.
    f.cms = (fs::canonical("/proc/self/exe").parent_path().parent_path() / "root/bin/cms").string();
    f.archive = (f.dir / "BIG.C").string();
    f.rcsFile = (f.dir / "big.c,v").string();
    f.oldText = (f.dir / "old.txt").string();
    f.newText = (f.dir / "new.txt").string();
    makeArchive();
    makeDiffPair();
    printScriptSizes();
    // Each pair is a measured benchmark and its reference, named with the /manual_time suffix that
    // manually timed benchmarks get.
    const int result = bench_support::RunWithRatios(
        argc, argv,
        {{"BM_CmsCatRevision1_1/manual_time", "BM_RcsCoRevision1_1/manual_time"},
         {"BM_RevisionLinesInProcess/manual_time", "BM_RcsCoRevision1_1/manual_time"},
         {"BM_CmsDiff200k/manual_time", "BM_GnuDiff200k/manual_time"}});
    // CMS_BENCH_KEEP=1 keeps the files, for profiling the programs on them.
    if (!std::getenv("CMS_BENCH_KEEP"))
        fs::remove_all(f.dir);
    else
        std::printf("files kept in %s\n", f.dir.c_str());
    return result;
}
