/*
 * Builds a small DLL with ImageBuilder, parses it back with Image::parse, and checks what the PE
 * readers report about its headers, sections, imports, exports and relocations. It also relocates
 * a hand-made buffer, reads the sample program built by the tool chain, and damages copies of the
 * fixture, both at known header and table offsets and at random, to check that each reader fails
 * with the expected error text. Every test calls BuildFixture for a fresh copy, so damage done by
 * one case never reaches the next. The header offsets (kPe, kOptional, kSectionTable) hold only
 * for images written by this fixture's builder.
 */
#include "formats/pe/coff_symbols.h"
#include "formats/pe/pe_builder.h"
#include "formats/pe/pe_directories.h"
#include "formats/pe/pe_exports.h"
#include "formats/pe/pe_image.h"
#include "formats/pe/pe_imports.h"
#include "formats/pe/pe_relocations.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace formats::pe {
namespace {

// Image base of the fixture; the parsed optional header must report it unchanged.
constexpr std::uint32_t kFixtureBase = 0x10000000;

// Keeps the RVAs that the builder returned, so tests compare against these rather than against
// fixed addresses.
struct Fixture {
    std::vector<std::uint8_t> bytes;
    std::uint32_t textRva = 0;
    std::uint32_t bssRva = 0;
    // For each DLL given to addImports, in that order, the RVAs of its import address slots, one
    // per function.
    std::vector<std::vector<std::uint32_t>> importSlots;
};

// A DLL with code, a zero-filled section, imports by name and by ordinal, exports
// given out of name order, and relocations on two pages.
Fixture BuildFixture() {
    Fixture f;
    ImageBuilder builder(kFixtureBase, true);
    // 0x1100 bytes of 0x90, so that the relocation at textRva + 0x1004 still lies inside .text, on
    // its second page.
    std::vector<std::uint8_t> code(0x1100, 0x90);
    f.textRva = builder.addSection(".text", kSectionCode | kSectionExecute | kSectionRead, code);
    // No file data but an extent of 0x800 bytes, which is why bssRva + 0x7FF is inside the section
    // and bssRva + 0x800 is not.
    f.bssRva = builder.addSection(".bss", kSectionUninitializedData | kSectionRead | kSectionWrite,
                                  {}, 0x800);
    f.importSlots =
        builder.addImports({{"KERNEL32.dll", {"ExitProcess", "#7"}}, {"msvcrt.dll", {"printf"}}});
    // beta is given before alpha, so the sorted name table read back must put alpha first.
    builder.addExports("fixture.dll", {{"beta", f.textRva + 4}, {"alpha", f.textRva}});
    // Given in descending order; ReadRelocations must hand them back in ascending order, textRva +
    // 8 first.
    builder.addRelocations({f.textRva + 0x1004, f.textRva + 8});
    builder.setEntryPoint(f.textRva);
    f.bytes = builder.build();
    return f;
}

// Takes the bytes by value, so each caller passes its own copy and the fixture stays intact.
std::unique_ptr<Image> Parse(std::vector<std::uint8_t> bytes, std::string& error) {
    return Image::parse(std::move(bytes), error);
}

TEST(PeImage, ReadsTheHeadersAndSectionsOfABuiltImage) {
    const Fixture f = BuildFixture();
    std::string error;
    auto image = Parse(f.bytes, error);
    ASSERT_TRUE(image) << error;
    EXPECT_TRUE(image->isDll());
    EXPECT_EQ(image->optionalHeader().imageBase, kFixtureBase);
    EXPECT_EQ(image->optionalHeader().addressOfEntryPoint, f.textRva);
    EXPECT_EQ(image->optionalHeader().baseOfCode, f.textRva);
    // Only two sections are added above; the count of five includes the sections the builder adds
    // for its own tables.
    ASSERT_EQ(image->sections().size(), 5u);
    EXPECT_EQ(image->sections()[0].name, ".text");
    EXPECT_EQ(image->sectionNamed(".bss")->virtualAddress, f.bssRva);

    // Code bytes are in the file; the zero-filled section has none.
    EXPECT_EQ(image->rvaBytes(f.textRva, 4)->front(), 0x90);
    // The zero-filled section has no raw data, so no RVA inside it maps to a file offset.
    EXPECT_FALSE(image->rvaToFileOffset(f.bssRva + 4));
    EXPECT_EQ(image->sectionForRva(f.bssRva + 0x7FF)->name, ".bss");
    // 0x7FF is the last byte of the 0x800-byte extent; 0x800 is one past it and belongs to no
    // section.
    EXPECT_EQ(image->sectionForRva(f.bssRva + 0x800), nullptr);
    // A read may not run from one section into the next.
    EXPECT_FALSE(image->rvaBytes(f.textRva + 0x10FE, 4));
}

TEST(PeImage, ReadsImportsExportsAndRelocations) {
    const Fixture f = BuildFixture();
    std::string error;
    auto image = Parse(f.bytes, error);
    ASSERT_TRUE(image) << error;

    std::vector<ImportedDll> imports;
    ASSERT_TRUE(ReadImports(*image, imports, error)) << error;
    ASSERT_EQ(imports.size(), 2u);
    EXPECT_EQ(imports[0].name, "KERNEL32.dll");
    ASSERT_EQ(imports[0].functions.size(), 2u);
    EXPECT_EQ(imports[0].functions[0].name, "ExitProcess");
    // The IAT slot reported for each function must be the slot the builder returned for it.
    EXPECT_EQ(imports[0].functions[0].iatRva, f.importSlots[0][0]);
    // "#7" was given as an ordinal import, so it comes back with byOrdinal set and no name lookup.
    EXPECT_TRUE(imports[0].functions[1].byOrdinal);
    EXPECT_EQ(imports[0].functions[1].ordinal, 7);
    EXPECT_EQ(imports[1].functions[0].name, "printf");
    EXPECT_EQ(imports[1].functions[0].iatRva, f.importSlots[1][0]);

    ExportTable exports;
    ASSERT_TRUE(ReadExports(*image, exports, error)) << error;
    EXPECT_EQ(exports.dllName, "fixture.dll");
    ASSERT_EQ(exports.names.size(), 2u);
    EXPECT_EQ(exports.names[0].name, "alpha"); // the name table is sorted
    // findName returns an index into functionRvas, not an RVA.
    EXPECT_EQ(exports.functionRvas[*exports.findName("alpha")], f.textRva);
    EXPECT_EQ(exports.functionRvas[*exports.findName("beta")], f.textRva + 4);
    // Per these expectations, ordinal 1 names the first function, and with two exports ordinal 3
    // is absent.
    EXPECT_EQ(exports.findOrdinal(1), 0u);
    EXPECT_FALSE(exports.findOrdinal(3));
    EXPECT_FALSE(exports.findName("gamma"));

    std::vector<Relocation> relocations;
    ASSERT_TRUE(ReadRelocations(*image, relocations, error)) << error;
    ASSERT_EQ(relocations.size(), 2u);
    EXPECT_EQ(relocations[0].rva, f.textRva + 8);
    EXPECT_EQ(relocations[1].rva, f.textRva + 0x1004);
    // The builder's relocations come back as 32-bit high-low fixups.
    EXPECT_EQ(relocations[0].type, kRelocHighLow);
}

// The delta 0x00230020 is added per type: high-low adds it to the whole word (0x10001234 becomes
// 0x10231254), high adds its upper half 0x0023 (0x1000 becomes 0x1023), low adds its lower half
// with the carry dropped (0xFFF0 + 0x0020 = 0x10010, kept as 0x0010).
TEST(PeImage, AppliesRelocationsOfEveryType) {
    std::vector<std::uint8_t> mapped(16, 0);
    const std::uint32_t word = 0x10001234;
    std::memcpy(mapped.data(), &word, 4);
    const std::uint16_t high = 0x1000, low = 0xFFF0, highAdj = 0x1000;
    std::memcpy(mapped.data() + 4, &high, 2);
    std::memcpy(mapped.data() + 6, &low, 2);
    std::memcpy(mapped.data() + 8, &highAdj, 2);
    // Each entry holds the offset in the buffer, the type and a third value that only the
    // high-adjust entry uses, as the low half 0x9000 of the full 32-bit value.
    const std::vector<Relocation> relocations = {
        {0, kRelocHighLow, 0}, {4, kRelocHigh, 0}, {6, kRelocLow, 0}, {8, kRelocHighAdj, 0x9000}};
    std::string error;
    ASSERT_TRUE(ApplyRelocations(mapped, relocations, 0x00230020, error)) << error;
    std::uint32_t relocatedWord;
    std::uint16_t h, l, a;
    std::memcpy(&relocatedWord, mapped.data(), 4);
    std::memcpy(&h, mapped.data() + 4, 2);
    std::memcpy(&l, mapped.data() + 6, 2);
    std::memcpy(&a, mapped.data() + 8, 2);
    EXPECT_EQ(relocatedWord, 0x10231254u);
    EXPECT_EQ(h, 0x1023);
    EXPECT_EQ(l, 0x0010);
    // 0x1000'9000 + 0x0023'0020 = 0x1023'9020, rounded at the half: 0x1024.
    EXPECT_EQ(a, 0x1024);

    // A 4-byte fixup at offset 14 would run two bytes past the 16-byte buffer, so the call must
    // fail.
    EXPECT_FALSE(ApplyRelocations(mapped, {{14, kRelocHighLow, 0}}, 1, error));
    // Type 10 is none of the four types applied above, and is refused.
    EXPECT_FALSE(ApplyRelocations(mapped, {{0, 10, 0}}, 1, error));
}

TEST(PeImage, ReadsAProgramBuiltByTheToolChain) {
    std::string error;
    // FORMATS_SAMPLE_PROGRAM is the path of a console program, not a DLL, with imports, COFF
    // symbols, TLS and relocations.
    auto image = Image::load(FORMATS_SAMPLE_PROGRAM, error);
    ASSERT_TRUE(image) << error;
    EXPECT_FALSE(image->isDll());
    EXPECT_EQ(image->optionalHeader().subsystem, kSubsystemWindowsCui);

    std::vector<ImportedDll> imports;
    ASSERT_TRUE(ReadImports(*image, imports, error)) << error;
    // Looks through every imported DLL for a function of that name under that DLL.
    const auto hasImport = [&](const std::string& dll, const std::string& function) {
        for (const ImportedDll& d : imports)
            for (const ImportedFunction& f : d.functions)
                if (d.name == dll && f.name == function)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasImport("KERNEL32.dll", "GetModuleHandleA"));
    EXPECT_TRUE(hasImport("msvcrt.dll", "__getmainargs"));

    std::vector<CoffSymbol> symbols;
    ASSERT_TRUE(ReadCoffSymbols(*image, symbols, error)) << error;
    const auto main = std::find_if(symbols.begin(), symbols.end(),
                                   [](const CoffSymbol& s) { return s.name == "_main"; });
    ASSERT_NE(main, symbols.end());
    EXPECT_EQ(main->storageClass, kStorageClassExternal);
    EXPECT_EQ(main->sectionNumber, 1);
    // Long names come from the string table.
    EXPECT_TRUE(std::any_of(symbols.begin(), symbols.end(),
                            [](const CoffSymbol& s) { return s.name.size() > 8; }));

    std::optional<TlsDirectory> tls;
    ASSERT_TRUE(ReadTlsDirectory(*image, tls, error)) << error;
    EXPECT_TRUE(tls.has_value());
    std::vector<Relocation> relocations;
    ASSERT_TRUE(ReadRelocations(*image, relocations, error)) << error;
    EXPECT_FALSE(relocations.empty());
}

// Offsets into the fixture's headers.
constexpr std::uint32_t kPe = 0x80;
// The optional header follows the 4-byte PE signature and the COFF file header; the section table
// follows the 224-byte PE32 optional header.
constexpr std::uint32_t kOptional = kPe + 4 + kFileHeaderSize;
constexpr std::uint32_t kSectionTable = kOptional + 224;

// Writes in host byte order with no bounds check; callers keep at + 4 within bytes (at + 2 for
// Put16).
void Put32(std::vector<std::uint8_t>& bytes, std::uint32_t at, std::uint32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
}
void Put16(std::vector<std::uint8_t>& bytes, std::uint32_t at, std::uint16_t value) {
    std::memcpy(bytes.data() + at, &value, 2);
}

// One header damage: a label for failure output, the change to make, and a substring the parse
// error must contain.
struct DamageCase {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    const char* expectedError;
};

TEST(PeImage, RefusesDamagedHeadersWithAClearError) {
    // Header fields touched: kPe + 4 is the machine, kPe + 6 the section count, kPe + 20 the
    // optional header size, kOptional + 32 the section alignment, kOptional + 56 SizeOfImage,
    // kSectionTable + 12 and + 20 the first section's virtual address and raw-data offset.
    const DamageCase cases[] = {
        {"empty file", [](auto& b) { b.clear(); }, "no MZ signature"},
        {"no MZ", [](auto& b) { b[0] = 'X'; }, "no MZ signature"},
        {"lfanew past the end", [](auto& b) { Put32(b, kLfanewOffset, 0x7FFFFFF0); },
         "PE header is missing"},
        {"no PE signature", [](auto& b) { b[kPe] = 'X'; }, "no PE signature"},
        {"other machine", [](auto& b) { Put16(b, kPe + 4, 0x8664); }, "not a 32-bit x86 image"},
        {"64-bit optional header", [](auto& b) { Put16(b, kOptional, kOptionalMagicPe32Plus); },
         "64-bit image"},
        {"short optional header", [](auto& b) { Put16(b, kPe + 4 + 16, 40); },
         "optional header is missing or too short"},
        {"section alignment", [](auto& b) { Put32(b, kOptional + 32, 0x1001); },
         "not a power of two"},
        {"huge image", [](auto& b) { Put32(b, kOptional + 56, 0xF0000000); }, "SizeOfImage"},
        {"too many sections", [](auto& b) { Put16(b, kPe + 4 + 2, 200); }, "too many sections"},
        {"section table cut", [](auto& b) { b.resize(kSectionTable + 20); },
         "section table is cut off"},
        {"raw data past the end", [](auto& b) { Put32(b, kSectionTable + 20, 0x7FFFF000); },
         "extends past the end of the file"},
        {"section outside the image", [](auto& b) { Put32(b, kSectionTable + 12, 0x7FFF0000); },
         "outside SizeOfImage"},
        {"truncated file", [](auto& b) { b.resize(b.size() - 0x300); },
         "extends past the end of the file"},
    };
    // Each case must make parsing fail and must name the reason; only the substring is checked,
    // not the whole message.
    for (const DamageCase& c : cases) {
        std::vector<std::uint8_t> bytes = BuildFixture().bytes;
        c.damage(bytes);
        std::string error;
        EXPECT_FALSE(Parse(bytes, error)) << c.what;
        EXPECT_NE(error.find(c.expectedError), std::string::npos) << c.what << ": " << error;
    }
}

// RVAs of the fixture's tables, read from its own directories.
std::uint32_t DirectoryRva(const std::vector<std::uint8_t>& bytes, DirectoryIndex index) {
    std::uint32_t rva;
    // Data directories start 96 bytes into the optional header, 8 bytes each (RVA then size); the
    // import directory, index 1, is at kOptional + 104.
    std::memcpy(&rva, bytes.data() + kOptional + 96 + static_cast<std::uint32_t>(index) * 8, 4);
    return rva;
}

// Unlike the header cases, parsing must still succeed here, and only the table reader named by
// each case may fail.
TEST(PeImage, RefusesDamagedTablesWithAClearError) {
    // Each damage writes through the image's own RVA-to-file mapping.
    const auto writeAt = [](std::vector<std::uint8_t>& bytes, DirectoryIndex index,
                            std::uint32_t offset, std::uint32_t value) {
        // Maps through an undamaged parse of the bytes; it dereferences the results, so the
        // directory must exist and lie in file data.
        std::string error;
        auto image = Image::parse(bytes, error);
        const std::uint32_t at = *image->rvaToFileOffset(DirectoryRva(bytes, index) + offset);
        Put32(bytes, at, value);
    };
    struct TableCase {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        std::function<bool(const Image&, std::string&)> read;
        const char* expectedError;
    };
    const auto imports = [](const Image& image, std::string& error) {
        std::vector<ImportedDll> dlls;
        return ReadImports(image, dlls, error);
    };
    const auto exports = [](const Image& image, std::string& error) {
        ExportTable table;
        return ReadExports(image, table, error);
    };
    const auto relocations = [](const Image& image, std::string& error) {
        std::vector<Relocation> list;
        return ReadRelocations(image, list, error);
    };
    // Table offsets used: import descriptor +0 is the lookup list and +12 the DLL name; export
    // directory +20 the function count, +28 the function table, +32 the name table; relocation
    // block +4 its size, where 3 is smaller than the block's own header.
    const TableCase cases[] = {
        {"import directory outside the file",
         [](auto& b) { Put32(b, kOptional + 96 + 8, 0x7FFF0000); }, imports, "outside the file"},
        {"DLL name unreadable",
         [&](auto& b) { writeAt(b, DirectoryIndex::Import, 12, 0x7FFF0000); }, imports,
         "cannot be read"},
        {"import list cut off", [&](auto& b) { writeAt(b, DirectoryIndex::Import, 0, 0x7FFF0000); },
         imports, "is cut off"},
        {"import name outside the file",
         [&](auto& b) {
             std::string error;
             auto image = Image::parse(b, error);
             std::vector<ImportedDll> dlls;
             ReadImports(*image, dlls, error);
             // Points the first lookup entry at nowhere.
             const std::uint32_t lookup = *image->rvaU32(DirectoryRva(b, DirectoryIndex::Import));
             // That entry now names a hint-and-name RVA far outside the image.
             Put32(b, *image->rvaToFileOffset(lookup), 0x7FFF0000);
         },
         imports, "no readable name"},
        {"export count", [&](auto& b) { writeAt(b, DirectoryIndex::Export, 20, 0x40000000); },
         exports, "implausible number"},
        {"export functions", [&](auto& b) { writeAt(b, DirectoryIndex::Export, 28, 0x7FFF0000); },
         exports, "function table is cut off"},
        {"export names", [&](auto& b) { writeAt(b, DirectoryIndex::Export, 32, 0x7FFF0000); },
         exports, "name table is cut off"},
        {"relocation block size",
         [&](auto& b) { writeAt(b, DirectoryIndex::BaseRelocation, 4, 3); }, relocations,
         "impossible size"},
    };
    // Each case starts from a fresh fixture; the expected text is only searched for, so wording
    // around it can change.
    for (const TableCase& c : cases) {
        std::vector<std::uint8_t> bytes = BuildFixture().bytes;
        c.damage(bytes);
        std::string error;
        auto image = Parse(bytes, error);
        ASSERT_TRUE(image) << c.what << ": " << error;
        EXPECT_FALSE(c.read(*image, error)) << c.what;
        EXPECT_NE(error.find(c.expectedError), std::string::npos) << c.what << ": " << error;
    }
}

TEST(PeImage, RefusesACutOffSymbolTable) {
    std::string error;
    auto image = Image::load(FORMATS_SAMPLE_PROGRAM, error);
    ASSERT_TRUE(image) << error;
    // Copies the loaded file so it can be cut and parsed again.
    std::vector<std::uint8_t> bytes(image->fileBytes().begin(), image->fileBytes().end());
    // The string table is the last thing in the file.
    bytes.resize(bytes.size() - 16);
    auto cut = Image::parse(bytes, error);
    ASSERT_TRUE(cut) << error;
    std::vector<CoffSymbol> symbols;
    EXPECT_FALSE(ReadCoffSymbols(*cut, symbols, error));
    EXPECT_NE(error.find("string table"), std::string::npos) << error;
}

// Every reader on every prefix of the fixture and on randomly damaged copies: each
// either reads or reports, and none reads outside the bytes it was given.
TEST(PeImage, SurvivesTruncationAndRandomDamage) {
    const Fixture f = BuildFixture();
    // A failed parse must leave a message; after a successful one the readers' results are
    // ignored, since the test only needs them to return without reading outside the bytes.
    const auto readEverything = [](std::vector<std::uint8_t> bytes) {
        std::string error;
        auto image = Image::parse(std::move(bytes), error);
        if (!image) {
            EXPECT_FALSE(error.empty());
            return;
        }
        std::vector<ImportedDll> imports;
        ExportTable exports;
        std::vector<Relocation> relocations;
        std::vector<DebugDirectoryEntry> debug;
        std::optional<TlsDirectory> tls;
        std::vector<CoffSymbol> symbols;
        ReadImports(*image, imports, error);
        ReadExports(*image, exports, error);
        ReadRelocations(*image, relocations, error);
        ReadDebugDirectory(*image, debug, error);
        ReadTlsDirectory(*image, tls, error);
        ReadCoffSymbols(*image, symbols, error);
    };
    // Every third length from 0, so prefixes 0, 3, 6 and so on; the full fixture is not among
    // them.
    for (std::size_t length = 0; length < f.bytes.size(); length += 3)
        readEverything(std::vector<std::uint8_t>(f.bytes.begin(), f.bytes.begin() + length));

    // A fixed seed makes each run damage the same bytes in the same way.
    std::mt19937 random(1234);
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::uint8_t> bytes = f.bytes;
        // One to eight changed bytes per copy.
        const int changes = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < changes; ++i) {
            // Mostly the headers and the tables, where the pointers are.
            const std::size_t at = random() % 2 ? random() % 0x400 : random() % bytes.size();
            bytes[at] = static_cast<std::uint8_t>(random());
        }
        readEverything(std::move(bytes));
    }
}

} // namespace
} // namespace formats::pe
