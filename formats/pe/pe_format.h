// The on-disk structures of 32-bit PE/COFF images, decoded into plain records,
// and the constants their fields use.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace formats::pe {

constexpr std::uint16_t kDosSignature = 0x5A4D;    // "MZ"
constexpr std::uint32_t kPeSignature = 0x00004550; // "PE\0\0"
// The offset in the DOS header of the 32-bit file offset of the PE signature.
constexpr std::uint32_t kLfanewOffset = 0x3C;
constexpr std::uint16_t kMachineI386 = 0x014C;
constexpr std::uint16_t kOptionalMagicPe32 = 0x010B;
constexpr std::uint16_t kOptionalMagicPe32Plus = 0x020B;

// The size of the COFF file header after the signature; the optional header starts this many bytes
// past it.
constexpr std::uint32_t kFileHeaderSize = 20;
constexpr std::uint32_t kOptionalHeaderStandardSize = 96; // PE32, before the data directories
// Bytes per section table entry; the table follows the optional header.
constexpr std::uint32_t kSectionHeaderSize = 40;
// The number of entries in a full data directory array; images may declare fewer.
constexpr std::uint32_t kDataDirectoryCount = 16;
// Bytes per import descriptor, which holds the lookup table RVA at +0, the name RVA at +12 and the
// IAT RVA at +16.
constexpr std::uint32_t kImportDescriptorSize = 20;
// Bytes in the export directory; the last field used here, the ordinal table RVA, is at +36.
constexpr std::uint32_t kExportDirectorySize = 40;
// Bytes per debug directory entry: eight fields, the last at +24.
constexpr std::uint32_t kDebugDirectoryEntrySize = 28;
// Bytes in the 32-bit TLS directory: six 4-byte fields.
constexpr std::uint32_t kTlsDirectorySize = 24;
constexpr std::uint32_t kCoffSymbolSize = 18;

// File header characteristics.
constexpr std::uint16_t kFileRelocsStripped = 0x0001;
// The builder always sets this flag together with kFile32BitMachine.
constexpr std::uint16_t kFileExecutableImage = 0x0002;
constexpr std::uint16_t kFile32BitMachine = 0x0100;
// The builder sets this only for DLL images.
constexpr std::uint16_t kFileDll = 0x2000;

// Optional header subsystems.
constexpr std::uint16_t kSubsystemWindowsGui = 2;
// The default subsystem of ImageBuilder.
constexpr std::uint16_t kSubsystemWindowsCui = 3;

// DllCharacteristics.
constexpr std::uint16_t kDllDynamicBase = 0x0040;
constexpr std::uint16_t kDllNxCompat = 0x0100;

// Section characteristics.
constexpr std::uint32_t kSectionCode = 0x00000020;
// ImageBuilder::build counts a section as initialized data unless it has kSectionCode or
// kSectionUninitializedData.
constexpr std::uint32_t kSectionInitializedData = 0x00000040;
constexpr std::uint32_t kSectionUninitializedData = 0x00000080;
// The builder marks .reloc as discardable.
constexpr std::uint32_t kSectionDiscardable = 0x02000000;
constexpr std::uint32_t kSectionExecute = 0x20000000;
constexpr std::uint32_t kSectionRead = 0x40000000;
constexpr std::uint32_t kSectionWrite = 0x80000000;

// Each value is the entry's position in the data directory array, so it indexes dataDirectories
// and the builder's directories_ directly; position 15 has no name.
enum class DirectoryIndex : std::uint32_t {
    Export = 0,
    Import = 1,
    Resource = 2,
    Exception = 3,
    Security = 4,
    BaseRelocation = 5,
    Debug = 6,
    Architecture = 7,
    GlobalPointer = 8,
    Tls = 9,
    LoadConfig = 10,
    BoundImport = 11,
    ImportAddressTable = 12,
    DelayImport = 13,
    ClrRuntime = 14,
};

// Base relocation types used by 32-bit images.
constexpr std::uint16_t kRelocAbsolute = 0;
constexpr std::uint16_t kRelocHigh = 1;
constexpr std::uint16_t kRelocLow = 2;
// The only type the builder emits: a full 32-bit fixup, stored in the top 4 bits of each 16-bit
// block entry.
constexpr std::uint16_t kRelocHighLow = 3;
constexpr std::uint16_t kRelocHighAdj = 4;

constexpr std::uint32_t kDebugTypeCodeView = 2;
constexpr std::uint32_t kDebugTypeMisc = 4;

// The top bit of a 32-bit import thunk; when it is set, the low bits hold the ordinal instead of a
// hint/name RVA.
constexpr std::uint32_t kImportByOrdinalFlag = 0x80000000;

// Filled by Image::parseHeaders from the 20 bytes after the PE signature.
struct FileHeader {
    std::uint16_t machine = 0;
    std::uint16_t numberOfSections = 0;
    std::uint32_t timeDateStamp = 0;
    std::uint32_t pointerToSymbolTable = 0;
    std::uint32_t numberOfSymbols = 0;
    std::uint16_t sizeOfOptionalHeader = 0;
    std::uint16_t characteristics = 0;
};

// Readers treat a virtualAddress of 0 as no directory.
struct DataDirectory {
    std::uint32_t virtualAddress = 0;
    std::uint32_t size = 0;
};

// Entries past numberOfRvaAndSizes, or past what the declared header size can hold, stay zero.
struct OptionalHeader {
    std::uint16_t magic = 0;
    std::uint8_t majorLinkerVersion = 0;
    std::uint8_t minorLinkerVersion = 0;
    std::uint32_t sizeOfCode = 0;
    std::uint32_t sizeOfInitializedData = 0;
    std::uint32_t sizeOfUninitializedData = 0;
    std::uint32_t addressOfEntryPoint = 0;
    std::uint32_t baseOfCode = 0;
    std::uint32_t baseOfData = 0;
    std::uint32_t imageBase = 0;
    std::uint32_t sectionAlignment = 0;
    std::uint32_t fileAlignment = 0;
    std::uint16_t majorOperatingSystemVersion = 0;
    std::uint16_t minorOperatingSystemVersion = 0;
    std::uint16_t majorImageVersion = 0;
    std::uint16_t minorImageVersion = 0;
    std::uint16_t majorSubsystemVersion = 0;
    std::uint16_t minorSubsystemVersion = 0;
    std::uint32_t win32VersionValue = 0;
    std::uint32_t sizeOfImage = 0;
    std::uint32_t sizeOfHeaders = 0;
    std::uint32_t checkSum = 0;
    std::uint16_t subsystem = 0;
    std::uint16_t dllCharacteristics = 0;
    std::uint32_t sizeOfStackReserve = 0;
    std::uint32_t sizeOfStackCommit = 0;
    std::uint32_t sizeOfHeapReserve = 0;
    std::uint32_t sizeOfHeapCommit = 0;
    std::uint32_t loaderFlags = 0;
    std::uint32_t numberOfRvaAndSizes = 0;
    std::array<DataDirectory, kDataDirectoryCount> dataDirectories{};
};

struct SectionHeader {
    std::string name; // up to 8 characters; a "/n" long name is kept as written
    std::uint32_t virtualSize = 0;
    std::uint32_t virtualAddress = 0;
    std::uint32_t sizeOfRawData = 0;
    std::uint32_t pointerToRawData = 0;
    std::uint32_t pointerToRelocations = 0;
    std::uint32_t pointerToLinenumbers = 0;
    std::uint16_t numberOfRelocations = 0;
    std::uint16_t numberOfLinenumbers = 0;
    std::uint32_t characteristics = 0;

    // The size the section occupies once mapped: VirtualSize, or the raw size when
    // a linker left VirtualSize at 0.
    std::uint32_t mappedSize() const { return virtualSize ? virtualSize : sizeOfRawData; }
};

// pointerToRawData is a file offset, which DebugData uses; addressOfRawData is an RVA.
struct DebugDirectoryEntry {
    std::uint32_t characteristics = 0;
    std::uint32_t timeDateStamp = 0;
    std::uint16_t majorVersion = 0;
    std::uint16_t minorVersion = 0;
    std::uint32_t type = 0;
    std::uint32_t sizeOfData = 0;
    std::uint32_t addressOfRawData = 0;
    std::uint32_t pointerToRawData = 0;
};

// Read from exactly kTlsDirectorySize bytes; parsing rejects an end address below the start.
struct TlsDirectory {
    std::uint32_t startAddressOfRawData = 0; // virtual addresses, not RVAs
    std::uint32_t endAddressOfRawData = 0;
    std::uint32_t addressOfIndex = 0;
    std::uint32_t addressOfCallBacks = 0;
    std::uint32_t sizeOfZeroFill = 0;
    std::uint32_t characteristics = 0;
};

} // namespace formats::pe
