/*
 * Assembles a CodeView blob in one buffer. The constructor writes the signature and a zero
 * placeholder for the directory offset. add appends each subsection, padded to 4 bytes, and
 * records its directory entry. finish patches the placeholder with the buffer's current end, then
 * appends the directory header and one entry per subsection. ModuleSubsection and SymbolSubsection
 * build bodies that are meant to be passed to add.
 */
#include "formats/codeview/cv_writer.h"

#include "formats/codeview/cv_format.h"

#include <algorithm>

namespace formats::cv {

namespace {

// Must equal the signature's length, because the constructor writes the placeholder straight after
// the signature.
constexpr std::size_t kDirectoryOffsetField = 4;

// Little-endian, low byte first.
void put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, static_cast<std::uint16_t>(value));
    put16(out, static_cast<std::uint16_t>(value >> 16));
}

} // namespace

CodeViewWriter::CodeViewWriter() : bytes_(std::begin(kSignature), std::end(kSignature)) {
    put32(bytes_, 0); // the directory offset, filled in by finish()
}

void CodeViewWriter::add(std::uint16_t type, std::uint16_t module,
                         std::span<const std::uint8_t> data) {
    // The offset counts from the blob's start, signature included; the size is the data's size
    // before padding.
    directory_.push_back({type, module, static_cast<std::uint32_t>(bytes_.size()),
                          static_cast<std::uint32_t>(data.size())});
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    // Padding keeps the next subsection, and the directory, on a 4-byte boundary.
    while (bytes_.size() % 4)
        bytes_.push_back(0);
}

std::vector<std::uint8_t> CodeViewWriter::finish() {
    const auto directoryOffset = static_cast<std::uint32_t>(bytes_.size());
    // Writes the offset little-endian over the zero placeholder.
    for (std::size_t i = 0; i < 4; ++i)
        bytes_[kDirectoryOffsetField + i] = static_cast<std::uint8_t>(directoryOffset >> (8 * i));
    put16(bytes_, kDirectoryHeaderSize);
    put16(bytes_, kDirectoryEntrySize);
    put32(bytes_, static_cast<std::uint32_t>(directory_.size()));
    put32(bytes_, 0); // no next directory
    put32(bytes_, 0); // flags
    for (const Entry& entry : directory_) {
        put16(bytes_, entry.type);
        put16(bytes_, entry.module);
        put32(bytes_, entry.offset);
        put32(bytes_, entry.size);
    }
    // Moving bytes_ out leaves the writer without its buffer, so later calls have nothing valid to
    // extend.
    return std::move(bytes_);
}

std::vector<std::uint8_t> ModuleSubsection(std::uint16_t segment, std::uint32_t start,
                                           std::uint32_t size, std::string_view name) {
    std::vector<std::uint8_t> out;
    put16(out, 0); // overlay
    put16(out, 0); // library index
    put16(out, 1); // segments
    put16(out, kModuleStyleCodeView);
    put16(out, segment);
    put16(out, 0);
    put32(out, start);
    put32(out, size);
    // The name's length is a single byte, so at most 255 bytes of it are written.
    const std::size_t length = std::min<std::size_t>(name.size(), 255);
    out.push_back(static_cast<std::uint8_t>(length));
    out.insert(out.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(length));
    return out;
}

std::vector<std::uint8_t> SymbolSubsection(std::span<const std::uint8_t> symbols) {
    std::vector<std::uint8_t> out;
    put16(out, 0); // no name hash
    put16(out, 0); // no address hash
    // The size counts the symbol bytes only, without the header or the trailing padding.
    put32(out, static_cast<std::uint32_t>(symbols.size()));
    put32(out, 0);
    put32(out, 0);
    out.insert(out.end(), symbols.begin(), symbols.end());
    while (out.size() % 4)
        out.push_back(0);
    return out;
}

} // namespace formats::cv
