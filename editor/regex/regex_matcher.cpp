// A backtracking matcher with an explicit stack. Without back-references, the
// rest of a match from a given node and position succeeds or fails whatever
// came before, so each choice point remembers the positions it has already
// tried on this line and never explores them twice: expressions such as (a|a)*b
// take polynomial time, and a run of one repeated character that was already
// given back is not counted and given back again. The work on one line is still
// bounded, for lines too long to keep that record.
#include "editor/regex/regex_matcher.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace scrib::regex_detail {

namespace {

constexpr std::size_t kMaxVisitedBits = std::size_t{1} << 20;
// Work is counted in choices made and characters scanned. Any line gets the
// base amount, and more for each character in proportion to the choice points,
// so that work which only grows with the line is never cut short.
constexpr std::uint64_t kBaseWork = 5'000'000;
constexpr std::uint64_t kWorkPerCharacter = 16;
constexpr std::uint64_t kWorkPerCharacterAndChoice = 2;

struct Frame {
    enum Kind : std::uint8_t { Resume, GiveBack, Restore };
    Kind kind;
    std::uint8_t slot;  // Restore
    std::uint16_t node; // Resume: where to go on; GiveBack: the Repeat node
    int pos;            // Resume: position; GiveBack: last tried; Restore: old value
    int low;            // GiveBack: the shortest run allowed ends here
    int end;            // GiveBack: the longest run ends here
};

// What a Repeat node knows about the last run it counted on this line: every
// position in [from, end) holds its operand, and the rest of the expression
// fails from every run end in [triedFrom, end].
struct RunRecord {
    std::uint32_t line = 0; // the line it belongs to, by its number in Scratch
    int from = 0;
    int end = 0;
    int triedFrom = 0;
};

// Scratch space kept between calls so that matching a line allocates nothing.
struct Scratch {
    std::vector<Frame> stack;
    std::vector<std::uint64_t> visited;
    std::vector<RunRecord> runs;
    std::uint32_t lineNumber = 0;
};
thread_local Scratch scratch;

bool inSet(const std::uint8_t* bits, unsigned char c) {
    return bits[c >> 3] >> (c & 7) & 1;
}

template <bool Fold> unsigned char fold(unsigned char c) {
    if constexpr (Fold)
        return upperCase(c);
    else
        return c;
}

// Where `needle` (already upper-cased when folding) next occurs at or after `from`.
template <bool Fold>
std::size_t findLiteral(std::string_view text, std::size_t from, std::string_view needle) {
    if (needle.size() > text.size())
        return std::string_view::npos;
    if constexpr (!Fold) {
        if (needle.size() != 1 || from >= text.size())
            return text.find(needle, from);
        const void* at = std::memchr(text.data() + from, needle[0], text.size() - from);
        return at ? std::size_t(static_cast<const char*>(at) - text.data())
                  : std::string_view::npos;
    } else {
        const std::size_t last = text.size() - needle.size();
        for (std::size_t p = from; p <= last; ++p) {
            std::size_t i = 0;
            while (i < needle.size() && upperCase(static_cast<unsigned char>(text[p + i])) ==
                                            static_cast<unsigned char>(needle[i]))
                ++i;
            if (i == needle.size())
                return p;
        }
        return std::string_view::npos;
    }
}

template <bool Fold> class Matcher {
public:
    Matcher(const Program& program, std::string_view line, int* slots)
        : program_(program), code_(program.code.data()),
          text_(reinterpret_cast<const unsigned char*>(line.data())), line_(line),
          length_(static_cast<int>(line.size())), slots_(slots) {
        slots_[0] = -1;
    }

    MatchOutcome search(std::size_t from) {
        const auto start = static_cast<int>(from);
        if (start >= length_ || (program_.anchored && start > 0))
            return MatchOutcome::NoMatch;
        if (!program_.mustContain.empty() &&
            findLiteral<Fold>(line_, from, program_.mustContain) == std::string_view::npos)
            return MatchOutcome::NoMatch;
        if (program_.anchored)
            return attempt(0, 0);
        if (!program_.prefix.empty())
            return searchFromPrefix(from);
        const std::uint64_t* pairs = program_.pairs.empty() ? nullptr : program_.pairs.data();
        for (int p = start; p < length_; ++p) {
            if (program_.useFirstBytes) {
                while (p < length_ && !program_.firstBytes[text_[p]])
                    ++p;
                if (p == length_)
                    break;
            }
            if (pairs && p + 1 < length_) {
                const unsigned c2 = text_[p + 1];
                if (!(pairs[text_[p] * 4 + (c2 >> 6)] >> (c2 & 63) & 1))
                    continue;
            }
            const MatchOutcome outcome = attempt(0, p);
            if (outcome != MatchOutcome::NoMatch)
                return outcome;
        }
        return MatchOutcome::NoMatch;
    }

private:
    MatchOutcome searchFromPrefix(std::size_t from) {
        const std::string_view prefix = program_.prefix;
        for (std::size_t p = findLiteral<Fold>(line_, from, prefix); p != std::string_view::npos;
             p = findLiteral<Fold>(line_, p + 1, prefix)) {
            if (run(program_.afterPrefix, static_cast<int>(p + prefix.size()))) {
                slots_[0] = static_cast<int>(p);
                return MatchOutcome::Matched;
            }
            if (gaveUp_)
                return MatchOutcome::GaveUp;
        }
        slots_[0] = -1;
        return MatchOutcome::NoMatch;
    }

    // Set up for running the program; most lines are ruled out before this.
    void prepare() {
        prepared_ = true;
        frames_ = &scratch.stack;
        std::fill(slots_, slots_ + kSlotCount, -1);
        lineNumber_ = ++scratch.lineNumber;
        if (lineNumber_ == 0) // wrapped: forget every record
            std::fill(scratch.runs.begin(), scratch.runs.end(), RunRecord{});
        if (scratch.runs.size() < static_cast<std::size_t>(program_.memoPoints))
            scratch.runs.resize(program_.memoPoints);
        const std::size_t bits = static_cast<std::size_t>(program_.memoPoints) * (length_ + 1);
        useVisited_ = bits <= kMaxVisitedBits;
        visitedWords_ = useVisited_ ? (bits + 63) / 64 : 0;
        workLimit_ = kBaseWork + line_.size() * (kWorkPerCharacter +
                                                 kWorkPerCharacterAndChoice * program_.memoPoints);
    }

    MatchOutcome attempt(std::uint16_t node, int pos) {
        if (run(node, pos))
            return MatchOutcome::Matched;
        slots_[0] = -1;
        return gaveUp_ ? MatchOutcome::GaveUp : MatchOutcome::NoMatch;
    }

    bool spend(std::uint64_t units) {
        work_ += units;
        if (work_ > workLimit_)
            gaveUp_ = true;
        return !gaveUp_;
    }

    // True the first time a choice point is reached at a position on this line.
    bool firstVisit(std::uint16_t memo, int pos) {
        if (!useVisited_)
            return true;
        if (!visitedReady_) {
            if (scratch.visited.size() < visitedWords_)
                scratch.visited.resize(visitedWords_);
            std::fill_n(scratch.visited.begin(), visitedWords_, 0);
            visitedReady_ = true;
        }
        const std::size_t bit = static_cast<std::size_t>(memo) * (length_ + 1) + pos;
        std::uint64_t& word = scratch.visited[bit / 64];
        const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
        if (word & mask)
            return false;
        word |= mask;
        return true;
    }

    bool matchesOperand(const std::uint8_t* operand, unsigned char c) const {
        switch (operand[0]) {
        case OpChar:
            return fold<Fold>(c) == operand[1];
        case OpSet:
            return inSet(operand + 1, c);
        default:
            return true;
        }
    }

    RunRecord& record(const std::uint8_t* repeat) { return scratch.runs[readU16(repeat + 2)]; }

    // Where the longest run of the Repeat's operand from `pos` ends. A run that
    // reaches the recorded one is the same run, whose record then still holds.
    int runEnd(const std::uint8_t* repeat, int pos) {
        RunRecord& known = record(repeat);
        const bool recorded = known.line == lineNumber_;
        if (recorded && known.from <= pos && pos <= known.end)
            return known.end;
        const std::uint8_t* operand = repeat + kRepeatHeaderSize;
        int end = pos;
        if (operand[0] == OpAny)
            end = length_;
        while (end < length_ && !(recorded && end == known.from) &&
               matchesOperand(operand, text_[end]))
            ++end;
        if (operand[0] != OpAny)
            spend(end - pos);
        if (recorded && (end == known.from || end == known.end)) {
            known.from = pos;
            return known.end;
        }
        known = {lineNumber_, pos, end, end + 1};
        return end;
    }

    // Records that the rest of the expression failed from the ends [tried, end].
    void markTried(const std::uint8_t* repeat, int tried, int end) {
        RunRecord& known = record(repeat);
        if (known.line == lineNumber_ && known.end == end)
            known.triedFrom = std::min(known.triedFrom, tried);
    }

    // The longest run end at or below `from`, and at or above `low`, where the
    // rest of the expression is worth trying; -1 when there is none.
    int nextRunEnd(const std::uint8_t* repeat, int from, int low) {
        const RunRecord& known = record(repeat);
        const std::uint16_t memo = readU16(repeat + 2);
        const bool peek = repeat[4] != 0;
        const std::uint8_t expected = repeat[5];
        for (int q = from; q >= low; --q) {
            if (!spend(1))
                return -1;
            if (known.line == lineNumber_ && known.triedFrom <= q && q <= known.end) {
                q = known.triedFrom;
                continue;
            }
            if (peek && (q == length_ || fold<Fold>(text_[q]) != expected))
                continue;
            if (firstVisit(memo, q))
                return q;
        }
        return -1;
    }

    static std::uint16_t afterRepeat(std::uint16_t repeat, const std::uint8_t* node) {
        return static_cast<std::uint16_t>(repeat + kRepeatHeaderSize +
                                          operandSize(node + kRepeatHeaderSize));
    }

    void push(Frame frame) {
        if (depth_ == frames_->size())
            frames_->resize(depth_ * 2 + 64);
        (*frames_)[depth_++] = frame;
    }

    bool run(std::uint16_t startNode, int startPos) {
        if (!prepared_)
            prepare();
        const std::size_t base = depth_;
        std::uint16_t pc = startNode;
        int pos = startPos;
        for (;;) {
            const std::uint8_t* node = code_ + pc;
            bool ok = false;
            switch (node[0]) {
            case OpEnd:
                slots_[0] = startPos;
                slots_[1] = pos;
                depth_ = base;
                return true;
            case OpChar:
                ok = pos < length_ && fold<Fold>(text_[pos]) == node[1];
                pos += 1;
                pc += 2;
                break;
            case OpString: {
                const int n = node[1];
                ok = length_ - pos >= n;
                for (int i = 0; ok && i < n; ++i)
                    ok = fold<Fold>(text_[pos + i]) == node[2 + i];
                pos += n;
                pc += 2 + n;
                break;
            }
            case OpAny:
                ok = pos < length_;
                pos += 1;
                pc += 1;
                break;
            case OpSet:
                ok = pos < length_ && inSet(node + 1, text_[pos]);
                pos += 1;
                pc += kSetSize;
                break;
            case OpLineStart:
                ok = pos == 0;
                pc += 1;
                break;
            case OpLineEnd:
                ok = pos == length_;
                pc += 1;
                break;
            case OpSave:
                push({Frame::Restore, node[1], 0, slots_[node[1]], 0, 0});
                slots_[node[1]] = pos;
                ok = true;
                pc += 2;
                break;
            case OpJump:
                ok = true;
                pc = readU16(node + 1);
                break;
            case OpSplit:
                ok = spend(1) && firstVisit(readU16(node + 5), pos);
                if (ok) {
                    push({Frame::Resume, 0, readU16(node + 3), pos, 0, 0});
                    pc = readU16(node + 1);
                }
                break;
            case OpRepeat: {
                const int end = runEnd(node, pos);
                const int low = pos + node[1];
                if (end < low)
                    break;
                const int first = nextRunEnd(node, end, low);
                if (first < 0) {
                    markTried(node, low, end);
                    break;
                }
                push({Frame::GiveBack, 0, pc, first, low, end});
                pc = afterRepeat(pc, node);
                pos = first;
                ok = true;
                break;
            }
            }
            if (ok)
                continue;
            if (gaveUp_ || !backtrack(base, pc, pos)) {
                depth_ = base;
                return false;
            }
        }
    }

    // Unwinds to the latest choice still open; false when none is left.
    bool backtrack(std::size_t base, std::uint16_t& pc, int& pos) {
        while (depth_ > base) {
            Frame& frame = (*frames_)[depth_ - 1];
            switch (frame.kind) {
            case Frame::Restore:
                slots_[frame.slot] = frame.pos;
                --depth_;
                break;
            case Frame::Resume:
                pc = frame.node;
                pos = frame.pos;
                --depth_;
                return true;
            case Frame::GiveBack: {
                const std::uint8_t* repeat = code_ + frame.node;
                markTried(repeat, frame.pos, frame.end);
                const int next = nextRunEnd(repeat, frame.pos - 1, frame.low);
                if (gaveUp_)
                    return false;
                if (next < 0) {
                    markTried(repeat, frame.low, frame.end);
                    --depth_;
                    break;
                }
                pc = afterRepeat(frame.node, repeat);
                pos = next;
                frame.pos = next;
                return true;
            }
            }
        }
        return false;
    }

    const Program& program_;
    const std::uint8_t* code_;
    const unsigned char* text_;
    std::string_view line_;
    int length_;
    int* slots_;
    std::vector<Frame>* frames_ = nullptr; // the backtracking stack: its first depth_ entries
    std::size_t depth_ = 0;
    bool prepared_ = false;
    std::uint32_t lineNumber_ = 0;
    bool useVisited_ = false;
    bool visitedReady_ = false;
    std::size_t visitedWords_ = 0;
    std::uint64_t work_ = 0;
    std::uint64_t workLimit_ = 0;
    bool gaveUp_ = false;
};

} // namespace

MatchOutcome findMatch(const Program& program, std::string_view line, std::size_t from,
                       int* slots) {
    if (program.foldCase)
        return Matcher<true>(program, line, slots).search(from);
    return Matcher<false>(program, line, slots).search(from);
}

} // namespace scrib::regex_detail
