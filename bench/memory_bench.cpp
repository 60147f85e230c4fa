// AllocBlock/FreeBlock against plain new/delete for line-sized blocks.
#include "base/memory.h"
#include "bench/support/ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

constexpr int kLive = 4096;

// Sizes 16 to 512 bytes in a fixed random order; each step releases one live block
// and takes a new one, as an editor does with lines.
std::vector<std::size_t> sizes() {
    std::mt19937 random(1);
    std::vector<std::size_t> result(kLive * 4);
    for (std::size_t& size : result)
        size = 16 + random() % (512 - 16 + 1);
    return result;
}

template <typename Allocate, typename Release>
void churn(benchmark::State& state, Allocate allocate, Release release) {
    const std::vector<std::size_t> order = sizes();
    std::vector<void*> live(kLive);
    for (int i = 0; i < kLive; ++i)
        live[i] = allocate(order[i]);
    std::size_t step = 0;
    for (auto _ : state) {
        const std::size_t slot = step % kLive;
        release(live[slot]);
        live[slot] = allocate(order[step % order.size()]);
        benchmark::ClobberMemory();
        ++step;
    }
    for (void* block : live)
        release(block);
}

void BM_AllocBlock(benchmark::State& state) {
    churn(
        state, [](std::size_t n) { return scrib::AllocBlock(n); },
        [](void* p) { scrib::FreeBlock(p); });
}
BENCHMARK(BM_AllocBlock);

void BM_NewDelete(benchmark::State& state) {
    // Zeroed like AllocBlock's blocks.
    churn(
        state, [](std::size_t n) { return static_cast<void*>(new char[n]()); },
        [](void* p) { delete[] static_cast<char*>(p); });
}
BENCHMARK(BM_NewDelete);

} // namespace

int main(int argc, char** argv) {
    return bench_support::RunWithRatios(argc, argv, {{"BM_AllocBlock", "BM_NewDelete"}});
}
