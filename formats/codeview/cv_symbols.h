// CodeView symbol records: a block of them walked record by record, and the
// records the tool chain writes decoded into plain structures.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace formats::cv {

struct SymbolRecord {
    std::uint32_t offset = 0; // from the start of the block (its signature included)
    std::uint16_t kind = 0;
    std::span<const std::uint8_t> body; // after the length and kind
};

struct SymbolBlock {
    std::vector<SymbolRecord> records;
};

// Walks records from `start` (4 for an sstAlignSym block, after its signature).
// False, with `error`, when a record's length runs past the block.
bool ReadSymbolBlock(std::span<const std::uint8_t> block, std::size_t start, SymbolBlock& out,
                     std::string& error);

struct ProcedureSymbol {
    std::uint32_t parent = 0, end = 0, next = 0;
    std::uint32_t length = 0, debugStart = 0, debugEnd = 0, offset = 0;
    std::uint16_t segment = 0, type = 0;
    std::uint8_t flags = 0;
    std::string name;
};

struct BlockSymbol {
    std::uint32_t parent = 0, end = 0, length = 0, offset = 0;
    std::uint16_t segment = 0;
    std::string name;
};

struct DataSymbol { // S_LDATA32, S_GDATA32, S_PUB32
    std::uint32_t offset = 0;
    std::uint16_t segment = 0, type = 0;
    std::string name;
};

struct FrameSymbol { // S_BPREL32
    std::int32_t offset = 0;
    std::uint16_t type = 0;
    std::string name;
};

struct RegisterRelativeSymbol { // S_REGREL32
    std::int32_t offset = 0;
    std::uint16_t type = 0, registerNumber = 0;
    std::string name;
};

struct RegisterSymbol {
    std::uint16_t type = 0, registerNumber = 0;
    std::string name;
};

struct ConstantSymbol {
    std::uint16_t type = 0;
    std::optional<std::string> text;    // an LF_VARSTRING value
    std::optional<std::int64_t> number; // a numeric value
    std::string name;
};

struct CompileSymbol {
    std::uint8_t machine = 0, language = 0;
    std::string version;
};

std::optional<ProcedureSymbol> DecodeProcedure(const SymbolRecord& record);
// The record of a procedure (S_GPROC32 or S_LPROC32), for SymbolStream::openScope,
// which fills its parent and end.
std::vector<std::uint8_t> EncodeProcedure(const ProcedureSymbol& symbol, std::uint16_t kind);
std::optional<BlockSymbol> DecodeBlock(const SymbolRecord& record);
std::optional<DataSymbol> DecodeData(const SymbolRecord& record);
std::optional<FrameSymbol> DecodeFrame(const SymbolRecord& record);
std::optional<RegisterSymbol> DecodeRegister(const SymbolRecord& record);
std::optional<RegisterRelativeSymbol> DecodeRegisterRelative(const SymbolRecord& record);
std::vector<std::uint8_t> EncodeRegisterRelative(const RegisterRelativeSymbol& symbol);
std::optional<ConstantSymbol> DecodeConstant(const SymbolRecord& record);
std::optional<CompileSymbol> DecodeCompile(const SymbolRecord& record);

} // namespace formats::cv
