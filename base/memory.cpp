#include "base/memory.h"

#include "base/base_messages.h"
#include "base/messages.h"
#include "base/report.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace scrib {

namespace {

constexpr std::array<std::uint32_t, 71> kClassSizes = {
    32,   36,   40,   44,   48,   52,   56,   60,   64,   72,   80,   88,   96,   104,  112,
    120,  128,  140,  152,  164,  176,  188,  200,  216,  232,  248,  264,  284,  304,  324,
    348,  372,  396,  424,  452,  484,  516,  552,  588,  628,  668,  712,  760,  808,  860,
    916,  976,  1040, 1108, 1180, 1256, 1336, 1420, 1512, 1608, 1712, 1820, 1936, 2060, 2192,
    2332, 2480, 2636, 2804, 2980, 3168, 3368, 3580, 3804, 4044, 4300};

constexpr std::size_t kChunkBytes = 4096;
// Blocks sit 8 bytes apart at least, so the caller's data (at offset 8) keeps the
// alignment of pointers on a 64-bit host.
constexpr std::size_t kSlotAlignment = 8;

struct FreeBlockLink {
    std::uint32_t clearedMagic;
    std::uint32_t size;
    FreeBlockLink* next; // in the data area: the magic word of a free block stays 0
};

// Small and uncontended in practice: the interface thread does nearly all allocation.
class SpinLock {
public:
    void lock() {
        while (flag_.test_and_set(std::memory_order_acquire))
            flag_.wait(true, std::memory_order_relaxed);
    }
    void unlock() {
        flag_.clear(std::memory_order_release);
        flag_.notify_one();
    }

private:
    std::atomic_flag flag_;
};

struct Pools {
    SpinLock lock;
    std::array<FreeBlockLink*, kClassSizes.size()> freeLists{};
    MemoryCounters counters{};
};

Pools& pools() {
    static Pools instance;
    return instance;
}

// The class of every pool size (in steps of 4 bytes), computed once at compile time.
constexpr std::array<std::uint8_t, kLargeBlock / 4 + 1> kClassOfSize = [] {
    std::array<std::uint8_t, kLargeBlock / 4 + 1> table{};
    std::size_t index = 0;
    for (std::size_t step = 0; step < table.size(); ++step) {
        while (kClassSizes[index] < step * 4)
            ++index;
        table[step] = static_cast<std::uint8_t>(index);
    }
    return table;
}();

// The first class at least `size` bytes large, for sizes below kLargeBlock.
std::size_t classIndex(std::size_t size) {
    return kClassOfSize[(size + 3) / 4];
}

std::size_t slotSize(std::size_t classSize) {
    return (classSize + kSlotAlignment - 1) / kSlotAlignment * kSlotAlignment;
}

bool refill(Pools& p, std::size_t index) {
    const std::size_t classSize = kClassSizes[index];
    const std::size_t count = kChunkBytes / classSize;
    const std::size_t slot = slotSize(classSize);
    auto* chunk = static_cast<unsigned char*>(std::calloc(count, slot));
    if (!chunk)
        return false;
    p.counters.bytesObtained += static_cast<std::uint32_t>(count * slot);
    FreeBlockLink* next = nullptr;
    for (std::size_t i = count; i-- > 0;) {
        auto* link = reinterpret_cast<FreeBlockLink*>(chunk + i * slot);
        link->next = next;
        next = link;
    }
    p.freeLists[index] = next;
    return true;
}

// Takes a block of at least `size` bytes from the pools; the lock is held.
unsigned char* takeFromPool(Pools& p, std::size_t size) {
    const std::size_t index = classIndex(size);
    if (!p.freeLists[index] && !refill(p, index))
        return nullptr;
    FreeBlockLink* block = p.freeLists[index];
    p.freeLists[index] = block->next;
    p.counters.bytesRounding += static_cast<std::uint32_t>(kClassSizes[index] - size);
    return reinterpret_cast<unsigned char*>(block);
}

std::uint32_t readWord(const unsigned char* at) {
    std::uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

void writeWord(unsigned char* at, std::uint32_t word) {
    std::memcpy(at, &word, sizeof word);
}

} // namespace

void* AllocBlock(std::size_t n) {
    const std::size_t size = n + kBlockOverhead;
    Pools& p = pools();
    unsigned char* block;
    {
        std::lock_guard lock(p.lock);
        block = size >= kLargeBlock ? static_cast<unsigned char*>(std::malloc(size))
                                    : takeFromPool(p, size);
        if (block)
            p.counters.bytesInUse += static_cast<std::uint32_t>(size);
    }
    if (!block)
        return nullptr;
    writeWord(block, kBlockMagic);
    writeWord(block + 4, static_cast<std::uint32_t>(size));
    std::memset(block + 8, 0, n);
    writeWord(block + size - 4, kBlockGuard);
    return block + 8;
}

char* AllocString() {
    return static_cast<char*>(AllocBlock(kStringBufferSize));
}

void FreeBlock(void* address) {
    if (!address)
        return;
    unsigned char* block = static_cast<unsigned char*>(address) - 8;
    if (readWord(block) != kBlockMagic) {
        ReportMessage(Msg::WrongBlockReleased);
        return;
    }
    writeWord(block, 0);
    const std::uint32_t size = readWord(block + 4);
    const bool overwritten = readWord(block + size - 4) != kBlockGuard;
    writeWord(block + size - 4, 0);

    Pools& p = pools();
    {
        std::lock_guard lock(p.lock);
        p.counters.bytesInUse -= size;
        if (size >= kLargeBlock) {
            std::free(block);
        } else {
            const std::size_t index = classIndex(size);
            auto* link = reinterpret_cast<FreeBlockLink*>(block);
            link->next = p.freeLists[index];
            p.freeLists[index] = link;
        }
    }
    // Reported after the release, outside the lock: the box runs an event loop.
    if (overwritten)
        ReportError(MessageFormat(Msg::BlockOverwritten, static_cast<int>(size)));
}

MemoryCounters GetMemoryCounters() {
    Pools& p = pools();
    std::lock_guard lock(p.lock);
    return p.counters;
}

} // namespace scrib
