// The emulator's speed: instructions per second on loops of register and memory
// instructions, host calls per second, and a sample program under winrun
// against the same program built natively.
#include "bench/support/ratio_reporter.h"
#include "emulator/api/libraries.h"
#include "emulator/core/process.h"
#include "formats/pe/pe_builder.h"
#include "platform/process.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

using namespace emulator;

constexpr std::uint32_t kImageBase = 0x400000;
constexpr std::uint32_t kIterations = 20'000'000;
constexpr std::uint32_t kCalls = 200'000;

void put32(std::vector<std::uint8_t>& code, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        code.push_back(static_cast<std::uint8_t>(value >> shift));
}

enum class Loop { Registers, Memory, Calls };

// A console program of one loop, which then calls ExitProcess(0).
std::string writeProgram(Loop loop) {
    pe::ImageBuilder builder(kImageBase, false);
    const auto slots = builder.addImports({{"KERNEL32.dll", {"ExitProcess", "GetTickCount"}}});
    const std::uint32_t data =
        kImageBase +
        builder.addSection(".data",
                           pe::kSectionInitializedData | pe::kSectionRead | pe::kSectionWrite,
                           std::vector<std::uint8_t>(16, 0));
    std::vector<std::uint8_t> code;
    std::size_t top;
    switch (loop) {
    case Loop::Registers: // add eax, ecx; xor edx, eax; dec ecx; jnz
        code = {0xB9};
        put32(code, kIterations);
        top = code.size();
        code.insert(code.end(), {0x01, 0xC8, 0x31, 0xC2, 0x49, 0x75});
        break;
    case Loop::Memory: // mov eax, [data]; add eax, ecx; mov [data], eax; dec ecx; jnz
        code = {0xB9};
        put32(code, kIterations);
        top = code.size();
        code.push_back(0xA1);
        put32(code, data);
        code.insert(code.end(), {0x01, 0xC8, 0xA3});
        put32(code, data);
        code.insert(code.end(), {0x49, 0x75});
        break;
    case Loop::Calls: // call [GetTickCount]; dec esi; jnz
        code = {0xBE};
        put32(code, kCalls);
        top = code.size();
        code.insert(code.end(), {0xFF, 0x15});
        put32(code, kImageBase + slots[0][1]);
        code.insert(code.end(), {0x4E, 0x75});
        break;
    }
    code.push_back(static_cast<std::uint8_t>(top - (code.size() + 1)));
    code.insert(code.end(), {0x6A, 0x00, 0xFF, 0x15}); // push 0; call [ExitProcess]
    put32(code, kImageBase + slots[0][0]);
    const std::uint32_t text = builder.addSection(
        ".text", pe::kSectionCode | pe::kSectionExecute | pe::kSectionRead, code);
    builder.setEntryPoint(text);
    const auto bytes = builder.build();
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("emulator_bench_" + std::to_string(static_cast<int>(loop)) + ".exe"))
                                 .string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
}

void runLoop(benchmark::State& state, Loop loop, double instructionsPerRound) {
    const std::string path = writeProgram(loop);
    for (auto _ : state) {
        ProcessSetup setup;
        setup.imagePath = path;
        setup.commandLine = path;
        std::string error;
        auto process = Process::create(setup, api::StandardLibraries(), error);
        if (!process)
            throw std::runtime_error(error);
        benchmark::DoNotOptimize(process->run());
    }
    state.counters["instructions/s"] =
        benchmark::Counter(instructionsPerRound * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    std::filesystem::remove(path);
}

void BM_RegisterLoop(benchmark::State& state) {
    runLoop(state, Loop::Registers, 4.0 * kIterations);
}
// The loops run in this process: their rates are per second of processor time.
BENCHMARK(BM_RegisterLoop)->Unit(benchmark::kMillisecond);

void BM_MemoryLoop(benchmark::State& state) {
    runLoop(state, Loop::Memory, 5.0 * kIterations);
}
BENCHMARK(BM_MemoryLoop)->Unit(benchmark::kMillisecond);

// Each call runs three instructions of the program and the two of the stub.
void BM_HostCalls(benchmark::State& state) {
    runLoop(state, Loop::Calls, 5.0 * kCalls);
    state.counters["calls/s"] =
        benchmark::Counter(static_cast<double>(kCalls) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HostCalls)->Unit(benchmark::kMillisecond);

// A sample of the differential suite, whole: start-up, run and exit.
void runSample(benchmark::State& state, std::vector<std::string> argv) {
    platform::ProcessOptions options;
    options.output = platform::StreamSpec::null();
    options.input = platform::StreamSpec::null();
    for (auto _ : state) {
        auto process = platform::Process::start(argv, options);
        if (!process || !process->wait() || process->exitCode() != 0)
            throw std::runtime_error("the sample did not run: " + argv.front());
    }
}

void BM_SampleNative(benchmark::State& state) {
    runSample(state, {EMULATOR_NATIVE_DIR "/recursion"});
}
BENCHMARK(BM_SampleNative)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SampleEmulated(benchmark::State& state) {
    runSample(state, {EMULATOR_ROOT_DIR "/bin/winrun", EMULATOR_PROGRAM_DIR "/recursion.exe"});
}
BENCHMARK(BM_SampleEmulated)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return bench_support::RunWithRatios(
        argc, argv,
        {{"BM_SampleEmulated/real_time", "BM_SampleNative/real_time"},
         {"BM_MemoryLoop", "BM_RegisterLoop"}});
}
