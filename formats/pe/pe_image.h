// A 32-bit PE image file, parsed and validated: DOS and NT headers, the section
// table and the data directories. The tables the directories point at are read
// by pe_imports.h, pe_exports.h, pe_relocations.h, pe_directories.h and
// coff_symbols.h. A damaged or truncated file gives an error text, never a crash.
#pragma once

#include "formats/bytes/byte_reader.h"
#include "formats/pe/pe_format.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace formats::pe {

class Image {
public:
    // Parses the bytes of an image file; null with `error` set when they are not a
    // usable 32-bit PE image.
    static std::unique_ptr<Image> parse(std::vector<std::uint8_t> file, std::string& error);
    // Reads and parses a file; the error names the file.
    static std::unique_ptr<Image> load(const std::string& path, std::string& error);

    std::span<const std::uint8_t> fileBytes() const { return file_; }
    const ByteReader& file() const { return reader_; }

    std::uint32_t peHeaderOffset() const { return peOffset_; }
    const FileHeader& fileHeader() const { return fileHeader_; }
    const OptionalHeader& optionalHeader() const { return optional_; }
    const std::vector<SectionHeader>& sections() const { return sections_; }
    // The file offset of the first section header.
    std::uint32_t sectionTableOffset() const { return sectionTableOffset_; }

    bool isDll() const { return fileHeader_.characteristics & kFileDll; }
    DataDirectory directory(DirectoryIndex index) const;

    // The section whose mapped range holds the RVA, or null.
    const SectionHeader* sectionForRva(std::uint32_t rva) const;
    // The first section with that exact name, or null.
    const SectionHeader* sectionNamed(const std::string& name) const;

    // Where the byte at an RVA lies in the file: in the headers or in a section's raw
    // data. Bytes a section has only in memory (its zero-filled tail) have no offset.
    std::optional<std::uint32_t> rvaToFileOffset(std::uint32_t rva) const;
    // `length` file bytes at an RVA, all within one section's raw data (or the
    // headers); nullopt when they are not all there.
    std::optional<std::span<const std::uint8_t>> rvaBytes(std::uint32_t rva,
                                                          std::uint32_t length) const;
    std::optional<std::uint16_t> rvaU16(std::uint32_t rva) const;
    std::optional<std::uint32_t> rvaU32(std::uint32_t rva) const;
    // A NUL-terminated string at an RVA that ends within the same section.
    std::optional<std::string> rvaString(std::uint32_t rva, std::size_t maxLength = 4096) const;

private:
    Image() = default;
    bool parseHeaders(std::string& error);
    // The file bytes from an RVA to the end of the piece (headers or one section's raw
    // data) that holds it.
    std::optional<std::span<const std::uint8_t>> rvaTail(std::uint32_t rva) const;

    std::vector<std::uint8_t> file_;
    ByteReader reader_;
    std::uint32_t peOffset_ = 0;
    std::uint32_t sectionTableOffset_ = 0;
    FileHeader fileHeader_;
    OptionalHeader optional_;
    std::vector<SectionHeader> sections_;
};

} // namespace formats::pe
