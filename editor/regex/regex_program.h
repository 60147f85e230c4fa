// The compiled form of an expression: a byte program of nodes that the matcher
// walks, and the hints that let it skip positions that cannot start a match.
//
// Nodes (operands follow the op byte; targets are absolute u16 offsets):
//   End                         the match is complete
//   Char c                      one character
//   String n c1..cn             n characters (1 to 255)
//   Any                         any character
//   Set bits[32]                one character of the set (bit c of byte c/8)
//   LineStart, LineEnd          zero-width: start or end of the line
//   Save slot                   records the position in capture slot 0 to 19
//   Jump target
//   Split first second memo     try `first`; on failure `second`
//   Repeat min memo peek c <operand node>
//                               the longest run of the one-character operand
//                               (Char, Any or Set) of at least `min`, giving
//                               back one at a time; with peek set, only runs
//                               followed by c are tried
// `memo` numbers the choice points for the matcher's record of visited states.
#pragma once

#include "editor/regex/regex_syntax.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace scrib::regex_detail {

enum Op : std::uint8_t {
    OpEnd,
    OpChar,
    OpString,
    OpAny,
    OpSet,
    OpLineStart,
    OpLineEnd,
    OpSave,
    OpJump,
    OpSplit,
    OpRepeat,
};

inline constexpr std::size_t kSplitSize = 7;
inline constexpr std::size_t kRepeatHeaderSize = 6;
inline constexpr std::size_t kSetSize = 33;

// The size of a Repeat's operand, or of any Char, Any or Set node.
inline std::size_t operandSize(const std::uint8_t* operand) {
    return operand[0] == OpChar ? 2 : operand[0] == OpSet ? kSetSize : 1;
}

inline std::uint16_t readU16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

// Upper case in the Windows-1252 code page: a-z and the accented letters.
struct CaseTable {
    std::array<std::uint8_t, 256> upper;
    constexpr CaseTable() : upper() {
        for (int c = 0; c < 256; ++c)
            upper[c] = static_cast<std::uint8_t>(c);
        for (int c = 'a'; c <= 'z'; ++c)
            upper[c] = static_cast<std::uint8_t>(c - 32);
        for (int c = 0xE0; c <= 0xFE; ++c)
            if (c != 0xF7)
                upper[c] = static_cast<std::uint8_t>(c - 32);
        upper[0x9A] = 0x8A; // s caron
        upper[0x9C] = 0x8C; // oe
        upper[0x9E] = 0x8E; // z caron
        upper[0xFF] = 0x9F; // y diaeresis
    }
};
inline constexpr CaseTable kCaseTable;
inline std::uint8_t upperCase(unsigned char c) {
    return kCaseTable.upper[c];
}

struct Program {
    std::vector<std::uint8_t> code;
    int groupCount = 0;
    int memoPoints = 0;
    bool foldCase = false; // literals are stored upper-cased and compared so

    // Skipping ahead. A match can only start at a position holding one of
    // `firstBytes` (when `useFirstBytes`), followed by a character that
    // `pairs` allows (when not empty: bit c2 of the 256 bits from c1 * 256);
    // it always contains `mustContain`. When the expression starts with the
    // literal `prefix`, matching resumes at `afterPrefix` once the prefix is found.
    bool useFirstBytes = false;
    std::array<bool, 256> firstBytes{};
    std::vector<std::uint64_t> pairs;
    std::string mustContain;
    std::string prefix;
    std::uint16_t afterPrefix = 0;

    // The hints callers see, as the pattern writes them.
    bool anchored = false;
    int requiredFirst = -1;
    std::string requiredString;
};

struct CompileResult {
    Program program;
    MessageId error = Msg::None;
};

CompileResult compileProgram(const SyntaxNode& tree, int groupCount, bool foldCase);

} // namespace scrib::regex_detail
