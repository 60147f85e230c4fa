// CodeView 4 ("NB09") debug information as the tool chain writes it and the
// debugger reads it: subsection types, symbol record kinds, type leaves,
// primitive type indices and register numbers.
#pragma once

#include <cstdint>

namespace formats::cv {

constexpr char kSignature[4] = {'N', 'B', '0', '9'};

// Subsection directory.
constexpr std::uint16_t kDirectoryHeaderSize = 16;
constexpr std::uint16_t kDirectoryEntrySize = 12;
constexpr std::uint16_t kNoModule = 0xFFFF; // the module index of image-wide subsections

enum Subsection : std::uint16_t {
    sstModule = 0x120,
    sstAlignSym = 0x125,
    sstSrcModule = 0x127,
    sstGlobalSym = 0x129,
    sstGlobalTypes = 0x12B,
    sstStaticSym = 0x134,
};

// sstModule: the style word "CV".
constexpr std::uint16_t kModuleStyleCodeView = 0x5643;
// sstAlignSym blocks begin with this signature.
constexpr std::uint32_t kSymbolSignature = 1;
// sstGlobalSym and sstStaticSym begin with a hash header of this size.
constexpr std::uint32_t kSymbolHashHeaderSize = 16;

enum SymbolKind : std::uint16_t {
    S_COMPILE = 0x0001,
    S_REGISTER = 0x0002,
    S_CONSTANT = 0x0003,
    S_UDT = 0x0004,
    S_END = 0x0006,
    S_BPREL32 = 0x0200,
    S_LDATA32 = 0x0201,
    S_GDATA32 = 0x0202,
    S_PUB32 = 0x0203,
    S_LPROC32 = 0x0204,
    S_GPROC32 = 0x0205,
    S_BLOCK32 = 0x0207,
    S_LABEL32 = 0x0209,
    S_REGREL32 = 0x020C, // offset from a register: locals of a frame realigned for doubles
};

enum Leaf : std::uint16_t {
    LF_MODIFIER = 0x0001,
    LF_POINTER = 0x0002,
    LF_ARRAY = 0x0003,
    LF_STRUCTURE = 0x0005,
    LF_UNION = 0x0006,
    LF_ENUM = 0x0007,
    LF_PROCEDURE = 0x0008,
    LF_ARGLIST = 0x0201,
    LF_FIELDLIST = 0x0204,
    LF_BITFIELD = 0x0206,
    LF_ENUMERATE = 0x0403,
    LF_MEMBER = 0x0406,
};

// Numeric leaves: values below 0x8000 stand for themselves.
enum NumericLeaf : std::uint16_t {
    LF_NUMERIC = 0x8000,
    LF_CHAR = 0x8000,
    LF_SHORT = 0x8001,
    LF_USHORT = 0x8002,
    LF_LONG = 0x8003,
    LF_ULONG = 0x8004,
    LF_QUADWORD = 0x8009,
    LF_UQUADWORD = 0x800A,
    LF_VARSTRING = 0x8010,
};
// Bytes 0xF0 and above pad a field-list member to a multiple of 4; the low four
// bits say how many bytes to skip.
constexpr std::uint8_t kPadBase = 0xF0;

// Type indices below this are primitive types; record i is index kFirstRecord + i.
constexpr std::uint16_t kFirstRecord = 0x1000;

// Primitive types: the low byte is the basic type, bits 8-10 the pointer mode.
constexpr std::uint16_t T_NOTYPE = 0x0000;
constexpr std::uint16_t T_VOID = 0x0003;
constexpr std::uint16_t T_CHAR = 0x0010; // signed char
constexpr std::uint16_t T_SHORT = 0x0011;
constexpr std::uint16_t T_LONG = 0x0012;
constexpr std::uint16_t T_QUAD = 0x0013;
constexpr std::uint16_t T_UCHAR = 0x0020;
constexpr std::uint16_t T_USHORT = 0x0021;
constexpr std::uint16_t T_ULONG = 0x0022;
constexpr std::uint16_t T_UQUAD = 0x0023;
constexpr std::uint16_t T_BOOL08 = 0x0030;
constexpr std::uint16_t T_REAL32 = 0x0040;
constexpr std::uint16_t T_REAL64 = 0x0041;
constexpr std::uint16_t T_REAL80 = 0x0042;
constexpr std::uint16_t T_CPLX32 = 0x0050;
constexpr std::uint16_t T_CPLX64 = 0x0051;
constexpr std::uint16_t T_RCHAR = 0x0070; // plain char
constexpr std::uint16_t T_WCHAR = 0x0071;
constexpr std::uint16_t T_INT2 = 0x0072;
constexpr std::uint16_t T_UINT2 = 0x0073;
constexpr std::uint16_t T_INT4 = 0x0074;
constexpr std::uint16_t T_UINT4 = 0x0075;
constexpr std::uint16_t T_INT8 = 0x0076;
constexpr std::uint16_t T_UINT8 = 0x0077;
// Mode of a 32-bit near pointer to a primitive: 0x470 is char *.
constexpr std::uint16_t kNear32PointerMode = 0x0400;
constexpr std::uint16_t kPointerModeMask = 0x0700;

// LF_POINTER attributes: a 32-bit near pointer.
constexpr std::uint16_t kPointerNear32 = 0x000A;
// Member and enumerator attributes: public access.
constexpr std::uint16_t kAccessPublic = 3;
// LF_STRUCTURE/LF_UNION/LF_ENUM property: a forward reference without fields.
constexpr std::uint16_t kPropertyForwardReference = 0x0080;
// LF_PROCEDURE calling conventions.
constexpr std::uint8_t kCallNearC = 0;
constexpr std::uint8_t kCallNearStdcall = 7;

// Register numbers of S_REGISTER: EAX, ECX, EDX, EBX, ESP, EBP, ESI, EDI.
constexpr std::uint16_t CV_REG_EAX = 17;
constexpr std::uint16_t CV_REG_ESP = 21;
constexpr std::uint16_t CV_REG_EBP = 22;
constexpr std::uint16_t CV_REG_EDI = 24;

// S_COMPILE machine: Intel 80386.
constexpr std::uint8_t kMachine80386 = 0x03;

} // namespace formats::cv
