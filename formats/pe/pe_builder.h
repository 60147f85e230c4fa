// Writes 32-bit PE images: the system DLLs the emulator serves, and small images
// for tests. Sections are laid out in the order they are added, so the RVA of
// each is known as soon as it is added and later code can refer to it.
#pragma once

#include "formats/pe/pe_format.h"

#include <cstdint>
#include <string>
#include <vector>

namespace formats::pe {

class ImageBuilder {
public:
    static constexpr std::uint32_t kSectionAlignment = 0x1000;
    static constexpr std::uint32_t kFileAlignment = 0x200;
    static constexpr std::uint32_t kHeadersSize = 0x400;

    ImageBuilder(std::uint32_t imageBase, bool dll, std::uint16_t subsystem = kSubsystemWindowsCui);

    // The RVA the next section will get.
    std::uint32_t nextRva() const { return nextRva_; }

    // Adds a section; its virtual size is at least the size of `data`. Returns its RVA.
    std::uint32_t addSection(const std::string& name, std::uint32_t characteristics,
                             std::vector<std::uint8_t> data, std::uint32_t virtualSize = 0);
    // Replaces the bytes of a section added before (same RVA; the size may grow only
    // within the virtual size given at first).
    void setSectionData(std::uint32_t rva, std::vector<std::uint8_t> data);

    struct Export {
        std::string name;
        std::uint32_t rva;
    };
    // Adds an ".edata" section exporting the functions (ordinals from 1, in the order
    // given) and points the export directory at it.
    void addExports(const std::string& dllName, const std::vector<Export>& exports);

    struct ImportDll {
        std::string name;
        std::vector<std::string> functions; // "#n" imports ordinal n
    };
    // Adds an ".idata" section and points the import directory at it. Returns, per DLL
    // and function, the RVA of the import address table slot.
    std::vector<std::vector<std::uint32_t>> addImports(const std::vector<ImportDll>& dlls);

    // Adds a ".reloc" section with HIGHLOW relocations at the RVAs.
    void addRelocations(std::vector<std::uint32_t> rvas);

    void setEntryPoint(std::uint32_t rva) { entryPoint_ = rva; }
    void setDirectory(DirectoryIndex index, DataDirectory directory);
    void setStackReserve(std::uint32_t reserve, std::uint32_t commit);
    void setDllCharacteristics(std::uint16_t flags) { dllCharacteristics_ = flags; }

    std::vector<std::uint8_t> build() const;

private:
    struct Section {
        std::string name;
        std::uint32_t characteristics;
        std::uint32_t rva;
        std::uint32_t virtualSize;
        std::vector<std::uint8_t> data;
    };

    std::uint32_t imageBase_;
    bool dll_;
    std::uint16_t subsystem_;
    std::uint32_t nextRva_ = kSectionAlignment;
    std::uint32_t entryPoint_ = 0;
    std::uint32_t stackReserve_ = 0x200000;
    std::uint32_t stackCommit_ = 0x1000;
    std::uint16_t dllCharacteristics_ = 0;
    bool hasRelocations_ = false;
    std::array<DataDirectory, kDataDirectoryCount> directories_{};
    std::vector<Section> sections_;
};

} // namespace formats::pe
