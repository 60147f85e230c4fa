// Makefile generation for a generated project of 500 C files, each including two
// of 20 headers: (1) with the compiler root's mox.exe listing the dependencies,
// against (2) the cross compiler's own dependency listing (gcc -MM) run once per
// file, the work mox.exe stands on; and (3) the generator with a compiler that
// does nothing, which leaves the cost of writing the makefile and starting 500
// processes.
#include "bench/support/ratio_reporter.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "project/makefile/makefile_generator.h"
#include "project/settings/compiler_root.h"
#include "project/settings/settings.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// 500 sources share 20 headers, so each header is included by many files.
constexpr int kFiles = 500;
constexpr int kHeaders = 20;

// Shared state built once by fixture(): the temporary directory, the two compiler roots and the
// project that every benchmark copies.
struct Fixture {
    fs::path dir;
    std::string realRoot = SCRIB_ROOT_DIR;
    std::string idleRoot; // a root whose mox.exe does nothing
    scrib::Project project;
};

void write(const fs::path& path, const std::string& text) {
    // Binary mode writes the text byte for byte, with no newline translation.
    std::ofstream(path, std::ios::binary) << text;
}

Fixture& fixture() {
    // An immediately invoked lambda sets up the static. The tree of headers and sources is written
    // once per process, by the first benchmark that asks for it, under a directory named with the
    // process id.
    static Fixture f = [] {
        Fixture made;
        made.dir =
            fs::temp_directory_path() / ("scrib-makefile-bench-" + std::to_string(::getpid()));
        const fs::path src = made.dir / "src";
        // create_directories makes src and its mox subdirectory in one call; the mox path is
        // passed as the third MakeSettings field.
        fs::create_directories(src / "mox");
        for (int h = 0; h < kHeaders; ++h)
            write(src / ("h" + std::to_string(h) + ".h"), "int f" + std::to_string(h) + "(int);\n");
        scrib::Project& p = made.project;
        p.name = "big";
        p.projectPath = p.sourcesDir = src.string();
        p.make = scrib::MakeSettings{made.realRoot + "/bin/make.exe", "", (src / "mox").string()};
        p.compilerFlags =
            scrib::CompilerFlags::ConsoleApplication | scrib::CompilerFlags::DebugInfo;
        for (int i = 0; i < kFiles; ++i) {
            const std::string name = "file" + std::to_string(i) + ".c";
            // File i includes h(i % 20) and h((i * 7) % 20); for example, file 3 includes h3.h and
            // h1.h (21 % 20), and file 0 includes h0.h twice.
            write(src / name, "#include \"h" + std::to_string(i % kHeaders) + ".h\"\n#include \"h" +
                                  std::to_string((i * 7) % kHeaders) + ".h\"\nint g" +
                                  std::to_string(i) + "(int x) { return f0(x); }\n");
            p.files.push_back(name);
        }
        // The idle root holds only bin/mox.exe, a symbolic link to /bin/true, which exits with
        // status 0 at once and writes nothing.
        made.idleRoot = (made.dir / "idle").string();
        fs::create_directories(made.idleRoot + "/bin");
        fs::create_symlink("/bin/true", made.idleRoot + "/bin/mox.exe");
        ::setenv("SCRIB_REGISTRY", (made.dir / "registry.db").c_str(), 1);
        return made;
    }();
    return f;
}

void generate(benchmark::State& state, const std::string& root) {
    Fixture& f = fixture();
    // Compiler keys are written for the chosen root before the loop, so the two generate
    // benchmarks differ only in their root.
    scrib::WriteCompilerKeys(root);
    for (auto _ : state) {
        // Each iteration works on a copy, so setting includes never changes the fixture's project.
        scrib::Project project = f.project;
        project.includes = root + "/include";
        // A failed generation marks the benchmark with an error instead of a timing.
        if (!scrib::GenerateMakefile(project))
            state.SkipWithError("generation failed");
    }
}

void BM_GenerateWithMox(benchmark::State& state) {
    generate(state, fixture().realRoot);
}

void BM_GenerateWithIdleCompiler(benchmark::State& state) {
    generate(state, fixture().idleRoot);
}

void BM_CrossCompilerDependencies(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        for (const std::string& file : f.project.files) {
            platform::ProcessOptions options;
            options.output = platform::StreamSpec::null();
            const int rc = platform::RunProcess("i686-w64-mingw32-gcc -MM -I" + f.realRoot +
                                                    "/include " + f.project.sourcesDir + "/" + file,
                                                options);
            // A nonzero exit for any single file marks the whole benchmark with an error.
            if (rc != 0)
                state.SkipWithError("gcc -MM failed");
        }
}

// Real time is used because the work happens in child processes that the benchmark waits on.
BENCHMARK(BM_GenerateWithMox)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CrossCompilerDependencies)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_GenerateWithIdleCompiler)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // The keys spell out the iterations:N/real_time suffixes that the registrations above produce,
    // so they must be changed whenever an Iterations count changes.
    const int result =
        bench_support::RunWithRatios(argc, argv,
                                     {{"BM_GenerateWithMox/iterations:1/real_time",
                                       "BM_CrossCompilerDependencies/iterations:1/real_time"},
                                      {"BM_GenerateWithIdleCompiler/iterations:3/real_time",
                                       "BM_CrossCompilerDependencies/iterations:1/real_time"}});
    // If no benchmark ran, fixture() builds the tree here just so it can be removed; errors from
    // remove_all are ignored.
    std::error_code ignored;
    fs::remove_all(fixture().dir, ignored);
    return result;
}
