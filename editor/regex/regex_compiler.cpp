// From the syntax tree to the node program and its hints.
#include "editor/regex/regex.h"
#include "editor/regex/regex_messages.h"
#include "editor/regex/regex_program.h"
#include "editor/regex/regex_start_filter.h"

#include <algorithm>

namespace scrib::regex_detail {

namespace {

using Kind = SyntaxNode::Kind;

// The operands that an OpRepeat node can scan one byte at a time: a one-character literal becomes
// OpChar, plus Any and Set.
bool isOneCharacter(const SyntaxNode& node) {
    return (node.kind == Kind::Literal && node.literal.size() == 1) || node.kind == Kind::Any ||
           node.kind == Kind::Set;
}

// Writes the byte code in one pass over the tree. Each Split and Repeat gets its own memo index,
// which the matcher uses for its visited record and run records. Forward targets are written as 0
// and patched once their place is known.
class Emitter {
public:
    explicit Emitter(bool foldCase) : foldCase_(foldCase) {}

    std::vector<std::uint8_t> finish(const SyntaxNode& tree, int& memoPoints) {
        emit(tree);
        op(OpEnd);
        // An oversized program is rejected by compileProgram anyway, so the peek pass is skipped
        // for it.
        if (!tooLarge())
            setRepeatPeeks();
        memoPoints = memoPoints_;
        return std::move(code_);
    }

    bool tooLarge() const { return code_.size() > RegularExpression::kMaxProgramSize; }

private:
    std::size_t here() const { return code_.size(); }
    void op(Op value) { code_.push_back(value); }
    void byte(unsigned value) { code_.push_back(static_cast<std::uint8_t>(value)); }
    void u16(std::size_t value) {
        // Two-byte fields are stored low byte first.
        byte(value & 0xFF);
        byte(value >> 8 & 0xFF);
    }
    void patchU16(std::size_t at, std::size_t value) {
        code_[at] = static_cast<std::uint8_t>(value & 0xFF);
        code_[at + 1] = static_cast<std::uint8_t>(value >> 8 & 0xFF);
    }
    unsigned char stored(char c) const {
        const auto byte = static_cast<unsigned char>(c);
        // When folding, literal bytes are stored upper-cased; the matcher folds text bytes before
        // comparing.
        return foldCase_ ? upperCase(byte) : byte;
    }

    // Emits a Split whose first choice follows it; returns where its second
    // target goes.
    std::size_t splitToNext() {
        // Layout: opcode, first target, second target, memo index. at + 3 is the second target
        // field. Example: a Split at 10 has its second target in bytes 13 and 14.
        const std::size_t at = here();
        op(OpSplit);
        u16(at + kSplitSize);
        u16(0);
        u16(memoPoints_++);
        return at + 3;
    }

    void emit(const SyntaxNode& node) {
        if (tooLarge())
            return; // the size check rejects the program; stop growing it
        switch (node.kind) {
        case Kind::Empty:
            break;
        case Kind::Literal:
            // OpString keeps its length in one byte, so long literals go out in chunks. Example:
            // 600 characters give 255, 255 and 90.
            for (std::size_t start = 0; start < node.literal.size(); start += 255)
                literal(std::string_view(node.literal).substr(start, 255));
            break;
        case Kind::Any:
            op(OpAny);
            break;
        case Kind::Set:
            set(setMembers(node, foldCase_));
            break;
        case Kind::LineStart:
            op(OpLineStart);
            break;
        case Kind::LineEnd:
            op(OpLineEnd);
            break;
        case Kind::Group:
            // Saves at slots 2g and 2g+1 match RegexMatch's start/end pairs.
            op(OpSave);
            byte(2 * node.group);
            emit(node.children.front());
            op(OpSave);
            byte(2 * node.group + 1);
            break;
        case Kind::Sequence:
            for (const SyntaxNode& child : node.children)
                emit(child);
            break;
        case Kind::Alternation:
            alternation(node.children);
            break;
        case Kind::Star:
        case Kind::Plus:
        case Kind::Optional:
            repetition(node);
            break;
        }
    }

    void literal(std::string_view text) {
        if (text.size() == 1) {
            op(OpChar);
            byte(stored(text[0]));
            return;
        }
        op(OpString);
        byte(text.size());
        for (char c : text)
            byte(stored(c));
    }

    void set(const ByteSet& bits) {
        op(OpSet);
        // Character 8g+b is bit b of byte g, the layout inSet reads with c >> 3 and c & 7.
        for (int group = 0; group < 32; ++group) {
            unsigned value = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (bits[group * 8 + bit])
                    value |= 1u << bit;
            byte(value);
        }
    }

    void alternation(const std::vector<SyntaxNode>& alternatives) {
        std::vector<std::size_t> jumpsToEnd;
        // Each alternative but the last is the first choice of a Split, followed by a Jump to the
        // end. Its Split's second target is patched to the next alternative. Trying alternatives
        // in order makes the first one that leads to a match win. Example a|b|c: Split→a, Jump
        // end; Split→b, Jump end; c.
        for (std::size_t i = 0; i + 1 < alternatives.size(); ++i) {
            const std::size_t second = splitToNext();
            emit(alternatives[i]);
            op(OpJump);
            jumpsToEnd.push_back(here());
            u16(0);
            patchU16(second, here());
        }
        emit(alternatives.back());
        for (std::size_t at : jumpsToEnd)
            patchU16(at, here());
    }

    void repetition(const SyntaxNode& node) {
        const SyntaxNode& operand = node.children.front();
        // Header: opcode, minimum count (1 for +, 0 for *), memo index, peek flag and peek byte,
        // then the operand. The matcher takes the minimum from byte 1 and the peek from bytes 4
        // and 5.
        if (node.kind != Kind::Optional && isOneCharacter(operand)) {
            repeatNodes_.push_back(here());
            op(OpRepeat);
            byte(node.kind == Kind::Plus ? 1 : 0);
            u16(memoPoints_++);
            byte(0); // peek, set once the whole program is there
            byte(0);
            emit(operand);
            return;
        }
        const std::size_t start = here();
        switch (node.kind) {
        // Split into the operand first, then Jump back to the Split: another round is tried before
        // leaving, which makes * greedy.
        case Kind::Star: {
            const std::size_t exit = splitToNext();
            emit(operand);
            op(OpJump);
            u16(start);
            patchU16(exit, here());
            break;
        }
        // The Split's first target loops back to the operand. here() + 4 skips the second target
        // and memo fields, so the second target is the node after the Split.
        case Kind::Plus:
            emit(operand);
            op(OpSplit);
            u16(start);
            u16(here() + 4);
            u16(memoPoints_++);
            break;
        default: {
            const std::size_t exit = splitToNext();
            emit(operand);
            patchU16(exit, here());
            break;
        }
        }
    }

    // Only needs the operand kinds a Repeat can hold; any other opcode counts as one byte.
    std::size_t nodeSize(std::size_t at) const {
        switch (code_[at]) {
        case OpChar:
        case OpSave:
            return 2;
        case OpString:
            return 2 + code_[at + 1];
        case OpSet:
            return kSetSize;
        default:
            return 1;
        }
    }

    // A run needs to give back characters only down to where the character
    // that must come next stands; find that character past saves and jumps.
    void setRepeatPeeks() {
        for (std::size_t at : repeatNodes_) {
            // Starts right after the operand. Saves and Jumps are followed, at most 64 hops so a
            // loop of jumps cannot hang; a Split stops the walk, so a* before (b|c) gets no peek.
            // Example x*y: peek flag 1, peek byte 'y', so the matcher gives back only to positions
            // holding 'y'.
            std::size_t next = at + kRepeatHeaderSize + nodeSize(at + kRepeatHeaderSize);
            for (int hops = 0; hops < 64; ++hops) {
                if (code_[next] == OpSave)
                    next += 2;
                else if (code_[next] == OpJump)
                    next = readU16(&code_[next + 1]);
                else
                    break;
            }
            if (code_[next] == OpChar || code_[next] == OpString) {
                code_[at + 4] = 1;
                code_[at + 5] = code_[next] == OpChar ? code_[next + 1] : code_[next + 2];
            }
        }
    }

    bool foldCase_;
    // Choice points numbered so far; the matcher sizes its records by this count.
    int memoPoints_ = 0;
    std::vector<std::uint8_t> code_;
    // Offsets of every Repeat node, for the peek pass.
    std::vector<std::size_t> repeatNodes_;
};

std::string folded(std::string text, bool foldCase) {
    if (foldCase)
        for (char& c : text)
            c = static_cast<char>(upperCase(static_cast<unsigned char>(c)));
    return text;
}

// The items of the top-level sequence; none when the top level has alternatives.
std::vector<const SyntaxNode*> topLevelItems(const SyntaxNode& tree) {
    std::vector<const SyntaxNode*> items;
    if (tree.kind == Kind::Sequence)
        for (const SyntaxNode& child : tree.children)
            items.push_back(&child);
    else if (tree.kind != Kind::Alternation && tree.kind != Kind::Empty)
        items.push_back(&tree);
    return items;
}

bool startsWithLineStart(const SyntaxNode& branch) {
    const SyntaxNode& first = branch.kind == Kind::Sequence ? branch.children.front() : branch;
    return first.kind == Kind::LineStart;
}

void computeHints(const SyntaxNode& tree, bool foldCase, Program& program) {
    if (tree.kind == Kind::Alternation)
        program.anchored = std::all_of(tree.children.begin(), tree.children.end(),
                                       [](const SyntaxNode& b) { return startsWithLineStart(b); });
    else
        program.anchored = startsWithLineStart(tree);

    const std::vector<const SyntaxNode*> items = topLevelItems(tree);
    // prefix is the leading literal, cut to 255 like the first emitted chunk. afterPrefix is the
    // offset of the node after that chunk: 2 for OpChar, else 2 + n. Example: "abc.*" gives prefix
    // "abc" and afterPrefix 5. requiredFirst keeps the unfolded first character.
    if (!items.empty() && items.front()->kind == Kind::Literal) {
        program.prefix = folded(items.front()->literal.substr(0, 255), foldCase);
        program.afterPrefix =
            static_cast<std::uint16_t>(program.prefix.size() == 1 ? 2 : 2 + program.prefix.size());
        program.requiredFirst = static_cast<unsigned char>(items.front()->literal.front());
    }

    const SyntaxNode* longest = nullptr;
    // On ties the earliest literal wins. mustContain skips a literal equal to the prefix.
    // requiredString is kept unfolded, and only when the sequence begins with a repetition.
    // Example: "[a-z]*proc" sets both to "proc".
    for (const SyntaxNode* item : items)
        if (item->kind == Kind::Literal &&
            (!longest || item->literal.size() > longest->literal.size()))
            longest = item;
    if (longest) {
        const std::string literal = folded(longest->literal, foldCase);
        if (literal != program.prefix)
            program.mustContain = literal;
        if (items.front()->isRepetition())
            program.requiredString = longest->literal;
    }
}

} // namespace

CompileResult compileProgram(const SyntaxNode& tree, int groupCount, bool foldCase) {
    CompileResult result;
    Emitter emitter(foldCase);
    Program& program = result.program;
    program.code = emitter.finish(tree, program.memoPoints);
    // Too large a program gives Msg::RegexBad, with no hints or start filters.
    if (program.code.size() > RegularExpression::kMaxProgramSize) {
        result.error = Msg::RegexBad;
        return result;
    }
    program.groupCount = groupCount;
    program.foldCase = foldCase;
    computeHints(tree, foldCase, program);
    // Start filters are computed last, once the code and hints are set.
    computeStartFilters(program);
    return result;
}

} // namespace scrib::regex_detail
