// The parsed form of a pattern: a small tree that the compiler turns into a
// node program and from which it computes the matching hints.
#pragma once

#include "base/messages.h"

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

namespace scrib::regex_detail {

using ByteSet = std::bitset<256>;

struct SyntaxNode {
    enum class Kind {
        Empty,
        Literal, // one or more characters in a row
        Any,
        Set,
        LineStart,
        LineEnd,
        Group,       // children[0], captured as `group`
        Sequence,    // children in order
        Alternation, // children are the alternatives
        Star,        // children[0] repeated
        Plus,
        Optional,
    };

    Kind kind = Kind::Empty;
    std::string literal;
    ByteSet set; // the members listed
    bool negated = false;
    int group = 0;
    std::vector<SyntaxNode> children;

    bool isRepetition() const {
        return kind == Kind::Star || kind == Kind::Plus || kind == Kind::Optional;
    }
};

struct ParsedPattern {
    SyntaxNode tree;
    int groupCount = 0;
    MessageId error = Msg::None;
};

ParsedPattern parsePattern(std::string_view pattern);

bool canMatchEmpty(const SyntaxNode& node);

// The characters a Set node matches; with `foldCase` a letter listed stands for
// both its cases.
ByteSet setMembers(const SyntaxNode& node, bool foldCase);
ByteSet foldedSet(const ByteSet& set);

} // namespace scrib::regex_detail
