// Which first characters, and which pairs of first characters, can begin a
// match: found by running the program as a set of states over one and two
// characters. The matcher skips every other start position without running
// the program there.
#include "editor/regex/regex_start_filter.h"

#include <algorithm>

namespace scrib::regex_detail {

namespace {

// Beyond these sizes the pair table is not worth its compile time.
constexpr std::size_t kMaxProgramForPairs = 4096;
constexpr std::size_t kMaxStatesForPairs = 64;

// A place in the program: the node, and for a String how many of its
// characters are taken, for a Repeat whether its minimum is met.
struct State {
    std::uint16_t node;
    std::uint8_t progress;
    bool operator==(const State&) const = default;
};

class StateRunner {
public:
    explicit StateRunner(const Program& program)
        : code_(program.code.data()), fold_(program.foldCase) {}

    // The states reachable without taking a character. '^' lets through
    // (the line start is not known here); '$' stops everything, since a match
    // never starts at the end of the line and the pairs are only used where
    // two characters remain.
    std::vector<State> closure(std::vector<State> states, bool& canEnd) const {
        std::vector<State> result;
        while (!states.empty()) {
            const State state = states.back();
            states.pop_back();
            if (std::find(result.begin(), result.end(), state) != result.end())
                continue;
            result.push_back(state);
            const std::uint8_t* node = code_ + state.node;
            const auto go = [&](std::size_t target) {
                states.push_back({static_cast<std::uint16_t>(target), 0});
            };
            switch (node[0]) {
            case OpEnd:
                canEnd = true;
                break;
            case OpLineStart:
                go(state.node + 1);
                break;
            case OpSave:
                go(state.node + 2);
                break;
            case OpJump:
                go(readU16(node + 1));
                break;
            case OpSplit:
                go(readU16(node + 1));
                go(readU16(node + 3));
                break;
            case OpRepeat:
                if (node[1] == 0 || state.progress == 1)
                    go(state.node + kRepeatHeaderSize + operandSize(node + kRepeatHeaderSize));
                break;
            default:
                break;
            }
        }
        return result;
    }

    std::vector<State> step(const std::vector<State>& states, unsigned char c) const {
        std::vector<State> next;
        for (const State& state : states) {
            const std::uint8_t* node = code_ + state.node;
            switch (node[0]) {
            case OpChar:
            case OpAny:
            case OpSet:
                if (takes(node, c))
                    next.push_back({static_cast<std::uint16_t>(state.node + operandSize(node)), 0});
                break;
            case OpString:
                if (folded(c) == node[2 + state.progress]) {
                    const int taken = state.progress + 1;
                    if (taken < node[1])
                        next.push_back({state.node, static_cast<std::uint8_t>(taken)});
                    else
                        next.push_back({static_cast<std::uint16_t>(state.node + 2 + node[1]), 0});
                }
                break;
            case OpRepeat:
                if (takes(node + kRepeatHeaderSize, c))
                    next.push_back({state.node, 1});
                break;
            default:
                break;
            }
        }
        return next;
    }

private:
    unsigned char folded(unsigned char c) const { return fold_ ? upperCase(c) : c; }

    // Whether a Char, Any or Set node takes c.
    bool takes(const std::uint8_t* node, unsigned char c) const {
        switch (node[0]) {
        case OpChar:
            return folded(c) == node[1];
        case OpSet:
            return node[1 + (c >> 3)] >> (c & 7) & 1;
        default:
            return true;
        }
    }

    const std::uint8_t* code_;
    bool fold_;
};

} // namespace

void computeStartFilters(Program& program) {
    const StateRunner runner(program);
    bool emptyMatch = false;
    const std::vector<State> start = runner.closure({{0, 0}}, emptyMatch);
    if (emptyMatch)
        return; // an empty match can start anywhere
    const bool pairsWanted = program.code.size() <= kMaxProgramForPairs;
    std::bitset<256> first;
    std::vector<std::uint64_t> pairs(pairsWanted ? 256 * 4 : 0, 0);
    bool pairsUseful = false;
    for (int c1 = 0; c1 < 256; ++c1) {
        bool endsAfterOne = false;
        const std::vector<State> after = runner.closure(runner.step(start, c1), endsAfterOne);
        if (after.empty() && !endsAfterOne)
            continue;
        first.set(c1);
        if (!pairsWanted)
            continue;
        std::uint64_t* seconds = &pairs[c1 * 4];
        if (endsAfterOne || after.size() > kMaxStatesForPairs) {
            std::fill_n(seconds, 4, ~std::uint64_t{0});
            continue;
        }
        for (int c2 = 0; c2 < 256; ++c2)
            if (!runner.step(after, c2).empty())
                seconds[c2 >> 6] |= std::uint64_t{1} << (c2 & 63);
        pairsUseful = pairsUseful || std::any_of(seconds, seconds + 4, [](std::uint64_t bits) {
                          return bits != ~std::uint64_t{0};
                      });
    }
    program.useFirstBytes = !first.all();
    for (int c = 0; c < 256; ++c)
        program.firstBytes[c] = first[c];
    if (pairsUseful)
        program.pairs = std::move(pairs);
}

} // namespace scrib::regex_detail
