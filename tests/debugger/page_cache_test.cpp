// Reads through the page cache: the bytes of the debuggee whatever pages a read
// spans, each page asked for once, and a region that ends inside a page still
// read to its last byte.
#include "debugger/debug/page_cache.h"

#include <gtest/gtest.h>

namespace scrib::dbg {
namespace {

// Memory readable in [0x10000, 0x12800): byte i holds i's low byte.
struct FakeMemory {
    int requests = 0;
    bool read(std::uint32_t address, void* buffer, std::size_t size) {
        ++requests;
        if (address < 0x10000 || address + size > 0x12800)
            return false;
        auto* out = static_cast<std::uint8_t*>(buffer);
        for (std::size_t i = 0; i < size; ++i)
            out[i] = static_cast<std::uint8_t>(address + i);
        return true;
    }
};

TEST(PageCache, ReadsAcrossPagesOnceEach) {
    FakeMemory memory;
    PageCache cache([&](std::uint32_t at, void* buffer, std::size_t size) {
        return memory.read(at, buffer, size);
    });
    const struct {
        std::uint32_t address;
        std::size_t size;
        bool readable;
    } cases[] = {
        {0x10000, 4, true}, {0x10FFE, 4, true},     {0x11000, 16, true},
        {0x10FFF, 2, true}, {0x127FC, 4, true},     {0x127FE, 4, false},
        {0xFFFE, 4, false}, {0x12000, 0x800, true}, {0x10010, 0, true},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes(c.size);
        EXPECT_EQ(cache.read(c.address, bytes.data(), bytes.size()), c.readable)
            << std::hex << c.address;
        for (std::size_t i = 0; c.readable && i < bytes.size(); ++i)
            EXPECT_EQ(bytes[i], static_cast<std::uint8_t>(c.address + i)) << std::hex << c.address;
    }
    const int afterTable = memory.requests;
    std::uint32_t word = 0;
    EXPECT_TRUE(cache.read(0x10008, &word, 4));
    EXPECT_TRUE(cache.read(0x11FF0, &word, 4));
    EXPECT_EQ(memory.requests, afterTable) << "pages already read are not asked for again";
}

} // namespace
} // namespace scrib::dbg
