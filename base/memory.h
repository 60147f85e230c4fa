// The guarded allocator: every block carries a magic word, its size and a guard
// word behind the caller's data, so that a wrong or double release and a write
// past the end are reported instead of corrupting memory silently.
#pragma once

#include <cstddef>
#include <cstdint>

namespace scrib {

// Block layout: magic (u32) | total size n + 12 (u32) | n data bytes | guard (u32).
inline constexpr std::uint32_t kBlockMagic = 12345678;
inline constexpr std::uint32_t kBlockGuard = 0x0000FFFF;
inline constexpr std::size_t kBlockOverhead = 12;
// Blocks of this total size or more come straight from the run-time heap.
inline constexpr std::size_t kLargeBlock = 1024;
inline constexpr std::size_t kStringBufferSize = 400;

struct MemoryCounters {
    std::uint32_t bytesInUse;    // total sizes of all live blocks
    std::uint32_t bytesObtained; // taken from the system for pools and large blocks
    std::uint32_t bytesRounding; // lost to rounding up to a size class
};

// n zeroed bytes, or null when the system refuses memory.
void* AllocBlock(std::size_t n);
// The standard 400-byte buffer for a path, a name or a formatted message.
char* AllocString();
// Releases a block from AllocBlock; null is accepted and does nothing.
void FreeBlock(void* address);

MemoryCounters GetMemoryCounters();

// Records that come from the guarded allocator derive from this: `new` gives
// null when memory is refused, as AllocBlock does.
struct GuardedRecord {
    static void* operator new(std::size_t size) noexcept { return AllocBlock(size); }
    static void operator delete(void* address) noexcept { FreeBlock(address); }
};

} // namespace scrib
