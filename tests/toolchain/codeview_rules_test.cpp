// The reader's lookup rules applied to the linker's output: the debug directory
// in ".debug" or in ".rdata", and the name hash that is blind to letter case.
#include "tests/support/temp_dir.h"
#include "tests/toolchain/codeview_rules.h"
#include "tests/toolchain/sample_programs.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

namespace rules = toolchain_testing::rules;

// Copies 4 bytes in the host's byte order, which matches the file's little-endian fields on a
// little-endian host.
std::uint32_t get32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}
void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

struct Section {
    std::size_t header;
    std::uint32_t virtualAddress, rawData;
};

// The program with its debug directory moved: two entries (the CodeView one and
// a miscellaneous one) written `offset` bytes into the raw data of the .tls
// section, which is renamed `sectionName`; the real .rdata is renamed away.
std::vector<std::uint8_t> withDirectoryIn(const char* sectionName, std::uint32_t offset) {
    // Each call starts again from the untouched sample, so the cases do not affect one another.
    const std::string text =
        testing_support::ReadFile(toolchain_testing::Samples().shapes.string());
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    const std::uint32_t pe = get32(bytes, 0x3C);
    // An explicit little-endian u16, assembled from its two bytes.
    const std::uint16_t sections = bytes[pe + 6] | bytes[pe + 7] << 8;
    const std::uint16_t optionalSize = bytes[pe + 20] | bytes[pe + 21] << 8;
    // File offset of the debug data directory: the optional header starts at pe + 24, its
    // directories 96 bytes in, and this is the seventh 8-byte slot.
    const std::size_t debugDirectory = pe + 24 + 96 + 6 * 8;
    Section tls{}, rdata{};
    for (std::uint16_t i = 0; i < sections; ++i) {
        const std::size_t header = pe + 24 + optionalSize + i * 40u;
        const Section section{header, get32(bytes, header + 12), get32(bytes, header + 20)};
        const std::string name(reinterpret_cast<const char*>(&bytes[header]), 8);
        if (name.starts_with(".tls"))
            tls = section;
        if (name.starts_with(".rdata"))
            rdata = section;
    }
    // A header offset of 0 means not found, since no section header sits at the very start of the
    // file.
    EXPECT_TRUE(tls.header && rdata.header);
    const std::uint32_t oldRva = get32(bytes, debugDirectory);
    // The original directory's RVA, taken relative to .rdata's start and added to its raw data
    // pointer.
    const std::size_t oldEntry = rdata.rawData + (oldRva - rdata.virtualAddress);

    // With .rdata renamed, the reader's fallback can only find the moved directory under the new
    // name.
    std::memcpy(&bytes[rdata.header], ".rdat_\0\0", 8);
    std::memset(&bytes[tls.header], 0, 8);
    std::memcpy(&bytes[tls.header], sectionName, std::strlen(sectionName));
    const std::size_t entries = tls.rawData + offset;
    // Only the first original entry is copied; the second has type 4 and size 0, so the reader
    // counts it but does not read it.
    std::memcpy(&bytes[entries], &bytes[oldEntry], 28);
    std::memset(&bytes[entries + 28], 0, 28);
    put32(bytes, entries + 28 + 12, 4); // a miscellaneous entry
    put32(bytes, debugDirectory, tls.virtualAddress + offset);
    // 56 = two 28-byte entries, which the reader turns into debugEntries 2.
    put32(bytes, debugDirectory + 4, 56);
    return bytes;
}

TEST(ReaderRules, TheDebugDirectoryIsFoundInDebugOrInRdata) {
    // ".debug" needs offset 0 because the reader matches that section's start exactly; ".rdata"
    // with 16 exercises the relative computation; ".DEBUG" the case-blind name match.
    const struct {
        const char* section;
        std::uint32_t offset;
    } cases[] = {{".debug", 0}, {".rdata", 16}, {".DEBUG", 0}};
    for (const auto& c : cases) {
        const rules::DebugImage image =
            rules::ReadDebugImage(withDirectoryIn(c.section, c.offset), 0x400000);
        EXPECT_EQ(image.debugEntries, 2u) << c.section;
        ASSERT_TRUE(image.hasCodeView) << c.section;
        ASSERT_GE(image.modules.size(), 3u);
        EXPECT_EQ(image.modules[1].name, "main.obj") << c.section;
        EXPECT_TRUE(image.findSymbol("_main", 0)) << c.section;
    }
}

TEST(ReaderRules, NamesDifferingInCaseShareABucketButNotASymbol) {
    EXPECT_EQ(rules::SymbolHash("grid") & 0x3FF, rules::SymbolHash("GRID") & 0x3FF);
    // The whole hash agrees, not only the bucket bits.
    EXPECT_EQ(rules::SymbolHash("_make_list"), rules::SymbolHash("_MAKE_LIST"));
    const std::string text =
        testing_support::ReadFile(toolchain_testing::Samples().shapes.string());
    const rules::DebugImage image =
        rules::ReadDebugImage(std::vector<std::uint8_t>(text.begin(), text.end()), 0x400000);
    EXPECT_TRUE(image.findSymbol("grid", 0));
    // Same bucket as "grid", but the exact name comparison rejects it.
    EXPECT_FALSE(image.findSymbol("Grid", 0));
}

} // namespace
