/*
 * These tests cover the guarded block allocator. Each block holds a magic word and its total size
 * in the 8 bytes before the data and a guard word right after it. The data comes zeroed and 8-byte
 * aligned. Requests are rounded up to size classes filled from chunks, and larger ones go to the
 * run-time heap. Counters track bytes in use, lost to rounding and obtained. Errors go to the UI,
 * which the scripted UI records.
 */
#include "base/memory.h"
#include "platform/scripted_ui.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace scrib {
namespace {

// memcpy reads a word at any offset without an aligned pointer; negative offsets reach the header.
std::uint32_t wordAt(const void* data, std::ptrdiff_t offset) {
    std::uint32_t word;
    std::memcpy(&word, static_cast<const unsigned char*>(data) + offset, sizeof word);
    return word;
}

class MemoryTest : public ::testing::Test {
protected:
    platform::ScriptedUi script;
    // The scope keeps the scripted UI in place for each test, so errors the allocator reports land
    // in script.errors().
    platform::ScopedUi scope{script};
};

TEST_F(MemoryTest, BlocksHaveTheGuardedLayoutAndZeroedData) {
    // 1011 and 1012 straddle the largest class: 1011 + 12 = 1023 fits the 1040-byte class, while
    // 1012 + 12 = 1024 goes to the heap.
    for (std::size_t n : {0u, 1u, 20u, 100u, 1011u, 1012u, 5000u}) {
        auto* data = static_cast<unsigned char*>(AllocBlock(n));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(wordAt(data, -8), kBlockMagic) << n;
        // The size word counts the 8-byte header and the 4-byte guard, so 20 requested bytes give
        // 32.
        EXPECT_EQ(wordAt(data, -4), n + 12) << n;
        EXPECT_EQ(wordAt(data, static_cast<std::ptrdiff_t>(n)), kBlockGuard) << n;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % 8, 0u) << n;
        for (std::size_t i = 0; i < n; ++i)
            ASSERT_EQ(data[i], 0) << n;
        // Filling with 0xAB lets the reuse check below prove that blocks are zeroed when taken,
        // not just fresh.
        std::memset(data, 0xAB, n);
        FreeBlock(data);
    }
    // Reused blocks are zeroed again.
    auto* again = static_cast<unsigned char*>(AllocBlock(20));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(again[i], 0);
    FreeBlock(again);
    EXPECT_TRUE(script.errors().empty());
}

struct ClassCase {
    std::size_t request;
    std::uint32_t classSize; // 0: from the run-time heap
};

TEST_F(MemoryTest, RequestsRoundUpToTheirSizeClass) {
    // Examples: 21 + 12 = 33 rounds to 36, losing 3 bytes; 100 + 12 = 112 fits exactly; 101 + 12 =
    // 113 rounds to 120, losing 7. Heap blocks lose nothing.
    const ClassCase cases[] = {{0, 32},    {20, 32},     {21, 36}, {100, 112},
                               {101, 120}, {1011, 1040}, {1012, 0}};
    for (const ClassCase& c : cases) {
        const MemoryCounters before = GetMemoryCounters();
        void* block = AllocBlock(c.request);
        const MemoryCounters after = GetMemoryCounters();
        const std::uint32_t size = static_cast<std::uint32_t>(c.request + 12);
        EXPECT_EQ(after.bytesInUse - before.bytesInUse, size) << c.request;
        EXPECT_EQ(after.bytesRounding - before.bytesRounding, c.classSize ? c.classSize - size : 0)
            << c.request;
        FreeBlock(block);
    }
}

TEST_F(MemoryTest, ARefillTakesOneChunkForManyBlocks) {
    // The 4300-byte class is never used by AllocBlock, so take a class that is:
    // 996 bytes + 12 = 1008 goes to the 1040-byte class, 3 blocks per 4 KB chunk.
    std::vector<void*> blocks;
    const MemoryCounters start = GetMemoryCounters();
    for (int i = 0; i < 30; ++i)
        blocks.push_back(AllocBlock(996));
    const std::uint32_t obtained = GetMemoryCounters().bytesObtained - start.bytesObtained;
    // 30 blocks at 3 per chunk need 10 chunks of 3120 bytes. One fewer is allowed for a chunk that
    // earlier tests left part filled.
    EXPECT_GE(obtained, 9u * 3 * 1040);
    EXPECT_LE(obtained, 10u * 3 * 1040);
    for (void* block : blocks)
        FreeBlock(block);
    // Released blocks stay in their class: no new chunk for the same requests.
    const MemoryCounters released = GetMemoryCounters();
    for (void*& block : blocks)
        block = AllocBlock(996);
    EXPECT_EQ(GetMemoryCounters().bytesObtained, released.bytesObtained);
    for (void* block : blocks)
        FreeBlock(block);
}

TEST_F(MemoryTest, ReleasingTwiceIsReportedOnceOnTheSecondRelease) {
    void* block = AllocBlock(10);
    FreeBlock(block);
    EXPECT_TRUE(script.errors().empty());
    // The first release is silent. The second finds the block no longer in use and reports it.
    FreeBlock(block);
    EXPECT_EQ(script.errors(), std::vector<std::string>{"Wrong block passed to release"});
}

TEST_F(MemoryTest, NullIsAcceptedSilently) {
    FreeBlock(nullptr);
    EXPECT_TRUE(script.errors().empty());
}

TEST_F(MemoryTest, WritingPastTheEndIsReportedAtReleaseAndTheBlockReleased) {
    for (std::size_t n : {10u, 2000u}) {
        const MemoryCounters before = GetMemoryCounters();
        auto* data = static_cast<char*>(AllocBlock(n));
        // One byte past the data hits the guard word. The report gives the size word (10 + 12 = 22
        // and 2000 + 12 = 2012), and the block is still released.
        data[n] = 'x';
        FreeBlock(data);
        EXPECT_EQ(GetMemoryCounters().bytesInUse, before.bytesInUse);
    }
    EXPECT_EQ(script.errors(), (std::vector<std::string>{"overwritten block size 22\n",
                                                         "overwritten block size 2012\n"}));
}

TEST_F(MemoryTest, InUseReturnsToItsStartAfterAnyMix) {
    const std::uint32_t start = GetMemoryCounters().bytesInUse;
    // The fixed seed 7 makes the mix repeatable. About one step in three frees a random live
    // block, filling its slot with the last one.
    std::mt19937 random(7);
    std::vector<void*> live;
    for (int i = 0; i < 5000; ++i) {
        if (!live.empty() && random() % 3 == 0) {
            const std::size_t at = random() % live.size();
            FreeBlock(live[at]);
            live[at] = live.back();
            live.pop_back();
        } else {
            live.push_back(AllocBlock(random() % 1500));
        }
    }
    for (void* block : live)
        FreeBlock(block);
    EXPECT_EQ(GetMemoryCounters().bytesInUse, start);
    EXPECT_TRUE(script.errors().empty());
}

TEST_F(MemoryTest, StringBuffersHold400Bytes) {
    char* text = AllocString();
    // 412 is 400 bytes of text plus the 12 bytes of header and guard.
    EXPECT_EQ(wordAt(text, -4), 412u);
    FreeBlock(text);
}

// As the counters show, new and delete of a type derived from GuardedRecord go through the
// allocator, with the same 12-byte overhead.
struct Record : GuardedRecord {
    void* pointer = nullptr;
    int value = 7;
};

TEST_F(MemoryTest, RecordsComeFromTheGuardedAllocator) {
    const std::uint32_t start = GetMemoryCounters().bytesInUse;
    auto* record = new Record;
    EXPECT_EQ(GetMemoryCounters().bytesInUse, start + sizeof(Record) + 12);
    EXPECT_EQ(record->value, 7);
    delete record;
    EXPECT_EQ(GetMemoryCounters().bytesInUse, start);
}

} // namespace
} // namespace scrib
