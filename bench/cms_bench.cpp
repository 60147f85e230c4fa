// The CMS against GNU RCS and GNU diff, each run as a program on the same files:
// (1) revision 1.1 out of 1,000 revisions of a 10,000-line file (cms cat against
// co -p), (2) two 200,000-line files with 0.5% of the lines changed (cms diff
// against diff -n), (3) the size of our edit script against diff -n --minimal's,
// (4) a Put of a one-line change to a 100,000-line file with 500 revisions (cms
// put against ci) and a Get of its revision 1.1 into the working file (cms get
// against co), by processor time and, for the Put, which flushes to disk, also by
// wall time.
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
#include <functional>
#include <random>
#include <sys/resource.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace scrib::cms;

struct Files {
    fs::path dir;
    std::string cms;     // the cms program
    std::string archive; // 1,000 revisions
    std::string rcsFile; // the same history as an RCS file
    std::string oldText, newText;
    // The Put and Get history: working directories with CMS/ and RCS/ inside, the
    // archive and RCS file as they are before each run, and the text to put.
    fs::path cmsWork, rcsWork;
    std::string bigArchive, bigRcsFile;
    std::string putText;
};

Files& files() {
    static Files f;
    return f;
}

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

std::vector<std::string_view> views(const std::vector<std::string>& lines) {
    return {lines.begin(), lines.end()};
}

// Archive text of `texts` (oldest first) on the trunk.
Archive trunkArchive(const std::vector<std::vector<std::string>>& texts) {
    Archive archive;
    const int revisions = static_cast<int>(texts.size());
    for (int r = revisions; r >= 1; --r) {
        Delta delta;
        delta.number = "1." + std::to_string(r);
        delta.date = "2020.1." + std::to_string(1 + r / 100) + ".0." + std::to_string(r / 60 % 60) +
                     "." + std::to_string(r % 60);
        delta.author = "BENCH";
        delta.next = r > 1 ? "1." + std::to_string(r - 1) : "";
        const std::vector<std::string>& own = texts[static_cast<std::size_t>(r - 1)];
        std::string body;
        if (r == revisions)
            for (const std::string& line : own)
                body += line + "\n";
        else
            body = MakeEditScript(views(texts[static_cast<std::size_t>(r)]), views(own));
        delta.text = EncodedText::fromPlain(body);
        delta.hasText = true;
        archive.addDelta(delta);
    }
    archive.head = "1." + std::to_string(revisions);
    return archive;
}

void makeArchive() {
    std::mt19937 random(1);
    std::vector<std::vector<std::string>> texts(1, std::vector<std::string>(10000));
    for (std::string& line : texts[0])
        line = randomLine(random);
    for (int r = 2; r <= 1000; ++r)
        texts.push_back(evolve(random, texts.back()));
    const Archive archive = trunkArchive(texts);
    WriteArchiveFile(files().archive, archive);
    scrib::WriteFileReplacing(files().rcsFile, ExportRcs(archive));
}

bool runQuietly(const std::vector<std::string>& argv, const fs::path& directory) {
    platform::ProcessOptions options;
    options.workingDirectory = directory.string();
    options.output = platform::StreamSpec::null();
    options.error = platform::StreamSpec::null();
    auto process = platform::Process::start(argv, options);
    if (!process)
        return false;
    process->wait();
    return process->exitCode() == 0;
}

// 500 revisions of a 100,000-line file, as an archive and as an RCS file whose
// head the user has locked (ci needs the lock); the text to put changes one line.
void makePutHistory() {
    Files& f = files();
    std::mt19937 random(3);
    std::vector<std::vector<std::string>> texts(1, std::vector<std::string>(100000));
    for (std::string& line : texts[0])
        line = randomLine(random);
    for (int r = 2; r <= 500; ++r)
        texts.push_back(evolve(random, texts.back()));
    const Archive archive = trunkArchive(texts);
    f.cmsWork = f.dir / "cms-work";
    f.rcsWork = f.dir / "rcs-work";
    fs::create_directories(f.cmsWork / "CMS");
    fs::create_directories(f.rcsWork / "RCS");
    f.bigArchive = (f.dir / "BIG.C.archive").string();
    f.bigRcsFile = (f.dir / "big.c,v").string();
    WriteArchiveFile(f.bigArchive, archive);
    const std::string rcsPath = (f.rcsWork / "RCS/big.c,v").string();
    scrib::WriteFileReplacing(rcsPath, ExportRcs(archive));
    runQuietly({"rcs", "-q", "-l", "RCS/big.c,v"}, f.rcsWork);
    fs::copy_file(rcsPath, f.bigRcsFile, fs::copy_options::overwrite_existing);
    std::vector<std::string> changed = texts.back();
    changed[changed.size() / 2] += " changed";
    for (const std::string& line : changed)
        f.putText += line + "\n";
}

// Puts the archive and RCS file back as they were before a Put, and the working files.
void resetPutHistory() {
    Files& f = files();
    fs::copy_file(f.bigArchive, f.cmsWork / "CMS/BIG.C", fs::copy_options::overwrite_existing);
    fs::copy_file(f.bigRcsFile, f.rcsWork / "RCS/big.c,v", fs::copy_options::overwrite_existing);
    for (const fs::path& working : {f.cmsWork / "BIG.C", f.rcsWork / "big.c"}) {
        fs::remove(working);
        scrib::WriteFileReplacing(working.string(), f.putText);
    }
}

void makeDiffPair() {
    std::mt19937 random(2);
    std::string oldText, newText;
    for (int i = 0; i < 200000; ++i) {
        const std::string line = randomLine(random) + " " + std::to_string(i);
        oldText += line + "\n";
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

enum class Clock { Processor, Wall };

double wallSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Times a program by the processor time it used (user and system), which the
// other work on a shared machine does not inflate the way it inflates wall time;
// or by wall time, for work that waits for the disk. `prepare` runs untimed
// before each run, `directory` is the program's working directory.
void runProgram(benchmark::State& state, const std::vector<std::string>& argv,
                const std::function<void()>& prepare = {}, const fs::path& directory = {},
                Clock clock = Clock::Processor) {
    platform::ProcessOptions options;
    options.output = platform::StreamSpec::null();
    options.workingDirectory = directory.string();
    const auto now = clock == Clock::Processor ? childCpuSeconds : wallSeconds;
    for (auto _ : state) {
        if (prepare)
            prepare();
        const double before = now();
        auto process = platform::Process::start(argv, options);
        if (!process) {
            state.SkipWithError("cannot start the program");
            return;
        }
        process->wait();
        state.SetIterationTime(now() - before);
        if (process->exitCode() != 0) {
            state.SkipWithError("the program failed");
            return;
        }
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
    auto cpuSeconds = [] {
        timespec now{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    };
    for (auto _ : state) {
        const double before = cpuSeconds();
        const Archive archive = ReadArchiveFile(files().archive);
        benchmark::DoNotOptimize(JoinCrLf(RevisionLines(archive, "1.1").lines()));
        state.SetIterationTime(cpuSeconds() - before);
    }
}
BENCHMARK(BM_RevisionLinesInProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

const std::vector<std::string>& cmsPut() {
    static const std::vector<std::string> argv = {files().cms, "put", "-q", "-u", "BENCH", "-m",
                                                  "one line", "BIG.C"};
    return argv;
}
const std::vector<std::string>& rcsCi() {
    static const std::vector<std::string> argv = {"ci", "-q", "-f", "-mone line", "big.c"};
    return argv;
}

void BM_CmsPut100k(benchmark::State& state) {
    runProgram(state, cmsPut(), resetPutHistory, files().cmsWork);
}
BENCHMARK(BM_CmsPut100k)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RcsCi100k(benchmark::State& state) {
    runProgram(state, rcsCi(), resetPutHistory, files().rcsWork);
}
BENCHMARK(BM_RcsCi100k)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CmsPut100kWall(benchmark::State& state) {
    runProgram(state, cmsPut(), resetPutHistory, files().cmsWork, Clock::Wall);
}
BENCHMARK(BM_CmsPut100kWall)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RcsCi100kWall(benchmark::State& state) {
    runProgram(state, rcsCi(), resetPutHistory, files().rcsWork, Clock::Wall);
}
BENCHMARK(BM_RcsCi100kWall)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CmsGet100kRevision1_1(benchmark::State& state) {
    runProgram(state, {files().cms, "get", "-q", "-f", "-u", "BENCH", "-r", "1.1", "BIG.C"},
               resetPutHistory, files().cmsWork);
}
BENCHMARK(BM_CmsGet100kRevision1_1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RcsCo100kRevision1_1(benchmark::State& state) {
    runProgram(state, {"co", "-q", "-f", "-ko", "-r1.1", "big.c"}, resetPutHistory,
               files().rcsWork);
}
BENCHMARK(BM_RcsCo100kRevision1_1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CmsDiff200k(benchmark::State& state) {
    runProgram(state, {files().cms, "diff", files().oldText, files().newText});
}
BENCHMARK(BM_CmsDiff200k)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GnuDiff200k(benchmark::State& state) {
    runProgram(state, {"diff", "-n", files().oldText, files().newText});
}
BENCHMARK(BM_GnuDiff200k)->UseManualTime()->Unit(benchmark::kMillisecond);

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
    std::printf("edit script bytes (LF): cms diff %zu, diff -n --minimal %zu, ratio %.4f\n", ours,
                minimal, minimal ? static_cast<double>(ours) / static_cast<double>(minimal) : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    Files& f = files();
    char pattern[] = "/tmp/cms-bench-XXXXXX";
    f.dir = ::mkdtemp(pattern);
    f.cms = (fs::canonical("/proc/self/exe").parent_path().parent_path() / "root/bin/cms").string();
    f.archive = (f.dir / "BIG.C").string();
    f.rcsFile = (f.dir / "big.c,v").string();
    f.oldText = (f.dir / "old.txt").string();
    f.newText = (f.dir / "new.txt").string();
    makeArchive();
    makeDiffPair();
    makePutHistory();
    printScriptSizes();
    const int result = bench_support::RunWithRatios(
        argc, argv,
        {{"BM_CmsCatRevision1_1/manual_time", "BM_RcsCoRevision1_1/manual_time"},
         {"BM_RevisionLinesInProcess/manual_time", "BM_RcsCoRevision1_1/manual_time"},
         {"BM_CmsDiff200k/manual_time", "BM_GnuDiff200k/manual_time"},
         {"BM_CmsPut100k/manual_time", "BM_RcsCi100k/manual_time"},
         {"BM_CmsPut100kWall/manual_time", "BM_RcsCi100kWall/manual_time"},
         {"BM_CmsGet100kRevision1_1/manual_time", "BM_RcsCo100kRevision1_1/manual_time"}});
    // CMS_BENCH_KEEP=1 keeps the files, for profiling the programs on them.
    if (!std::getenv("CMS_BENCH_KEEP"))
        fs::remove_all(f.dir);
    else
        std::printf("files kept in %s\n", f.dir.c_str());
    return result;
}
