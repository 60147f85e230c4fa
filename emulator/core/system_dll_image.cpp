/*
 * Lays out a SystemLibrary as a PE image. A first pass puts host-function stubs and Code bytes
 * into .text in entry order, and a second puts variables into .data, each noting the entries'
 * offsets. The last pass adds the section RVAs to those offsets to fill entryRvas, the trap table
 * and the export list before the builder writes the file.
 */
#include "emulator/core/system_dll_image.h"

#include "formats/pe/pe_builder.h"

namespace emulator {

namespace {

constexpr std::uint32_t kStubAlignment = 16;
constexpr std::uint8_t kInt3 = 0xCC;

// Example: a stdcall function of two arguments returning int gives CD 2E C2 08 00, five bytes; a
// double result puts seven bytes of fld between the trap and the ret.
std::vector<std::uint8_t> stubFor(const SystemEntry& entry) {
    std::vector<std::uint8_t> stub = {0xCD, static_cast<std::uint8_t>(kTrapVector)};
    if (entry.returns == Returns::Double) {
        // fld qword ptr fs:[kTebDoubleResult]
        stub.insert(stub.end(), {0x64, 0xDD, 0x05});
        for (int shift = 0; shift < 32; shift += 8)
            stub.push_back(static_cast<std::uint8_t>(kTebDoubleResult >> shift));
    }
    // The ret operand is stackBytes in little-endian order; zero stack bytes means a plain ret, as
    // for cdecl.
    if (entry.stackBytes) {
        stub.push_back(0xC2);
        stub.push_back(static_cast<std::uint8_t>(entry.stackBytes));
        stub.push_back(static_cast<std::uint8_t>(entry.stackBytes >> 8));
    } else {
        stub.push_back(0xC3);
    }
    return stub;
}

void alignTo(std::vector<std::uint8_t>& bytes, std::uint32_t alignment, std::uint8_t fill) {
    while (bytes.size() % alignment)
        bytes.push_back(fill);
}

} // namespace

SystemDllImage BuildSystemDllImage(const SystemLibrary& library) {
    using namespace formats::pe;
    SystemDllImage result;
    ImageBuilder builder(library.preferredBase(), true);

    // The RVAs of .text and .data are known before their contents: the text section
    // comes first, and its size follows from the entries.
    std::vector<std::uint8_t> text;
    std::vector<std::pair<const SystemEntry*, std::uint32_t>> codeOffsets;
    for (const SystemEntry& entry : library.entries()) {
        if (entry.kind == SystemEntry::Kind::Variable)
            continue;
        codeOffsets.emplace_back(&entry, static_cast<std::uint32_t>(text.size()));
        const auto bytes = entry.kind == SystemEntry::Kind::Code ? entry.bytes : stubFor(entry);
        text.insert(text.end(), bytes.begin(), bytes.end());
        // Every entry starts on a 16-byte boundary, with the gap filled by int3.
        alignTo(text, kStubAlignment, kInt3);
    }
    const std::uint32_t textRva =
        builder.addSection(".text", kSectionCode | kSectionExecute | kSectionRead, text);

    std::vector<std::uint8_t> data;
    std::vector<std::pair<const SystemEntry*, std::uint32_t>> dataOffsets;
    for (const SystemEntry& entry : library.entries()) {
        if (entry.kind != SystemEntry::Kind::Variable)
            continue;
        alignTo(data, 16, 0);
        dataOffsets.emplace_back(&entry, static_cast<std::uint32_t>(data.size()));
        std::vector<std::uint8_t> bytes = entry.bytes;
        // Zero-filled up to size; initial bytes longer than size are kept whole.
        bytes.resize(std::max<std::size_t>(entry.size, bytes.size()), 0);
        data.insert(data.end(), bytes.begin(), bytes.end());
    }
    std::uint32_t dataRva = 0;
    // Without variables there is no .data section; dataRva stays 0, but dataOffsets is then empty,
    // so it is never read.
    if (!data.empty())
        dataRva = builder.addSection(".data",
                                     kSectionInitializedData | kSectionRead | kSectionWrite, data);

    std::vector<ImageBuilder::Export> exports;
    for (const auto& [entry, offset] : codeOffsets) {
        const std::uint32_t rva = textRva + offset;
        result.entryRvas[entry->name] = rva;
        // Each stub begins with its trap, so the entry's RVA keys the trap table; Code entries get
        // no trap.
        if (entry->kind == SystemEntry::Kind::HostFunction)
            result.traps[rva] = entry;
        if (entry->exported)
            exports.push_back({entry->name, rva});
    }
    for (const auto& [entry, offset] : dataOffsets) {
        result.entryRvas[entry->name] = dataRva + offset;
        // Variables are exported whatever their exported flag says.
        exports.push_back({entry->name, dataRva + offset});
    }
    builder.addExports(library.name(), exports);
    builder.setDllCharacteristics(kDllNxCompat);
    result.file = builder.build();
    return result;
}

} // namespace emulator
