// Random patterns and lines checked against a plain reference that lists, in
// the order a backtracker would try them, every end a match can have. It
// catches faults in the skipping hints and the record of tried positions.
#include "editor/regex/regex.h"
#include "editor/regex/regex_syntax.h"

#include <gtest/gtest.h>
#include <random>

namespace scrib {
namespace {

using regex_detail::SyntaxNode;
using Kind = SyntaxNode::Kind;
using Ends = std::vector<int>;

void append(Ends& to, const Ends& more) {
    for (int end : more)
        if (std::find(to.begin(), to.end(), end) == to.end())
            to.push_back(end);
}

Ends ends(const SyntaxNode& node, std::string_view text, int pos);

Ends repeatedEnds(const SyntaxNode& body, std::string_view text, int pos) {
    Ends result;
    for (int end : ends(body, text, pos))
        append(result, repeatedEnds(body, text, end));
    append(result, {pos});
    return result;
}

Ends ends(const SyntaxNode& node, std::string_view text, int pos) {
    const int length = static_cast<int>(text.size());
    const auto one = [&](bool ok) { return ok ? Ends{pos + 1} : Ends{}; };
    switch (node.kind) {
    case Kind::Empty:
        return {pos};
    case Kind::Literal:
        return text.substr(pos).starts_with(node.literal)
                   ? Ends{pos + static_cast<int>(node.literal.size())}
                   : Ends{};
    case Kind::Any:
        return one(pos < length);
    case Kind::Set:
        return one(pos < length && setMembers(node, false)[static_cast<unsigned char>(text[pos])]);
    case Kind::LineStart:
        return pos == 0 ? Ends{pos} : Ends{};
    case Kind::LineEnd:
        return pos == length ? Ends{pos} : Ends{};
    case Kind::Group:
        return ends(node.children.front(), text, pos);
    case Kind::Sequence: {
        Ends current{pos};
        for (const SyntaxNode& child : node.children) {
            Ends next;
            for (int at : current)
                append(next, ends(child, text, at));
            current = next;
        }
        return current;
    }
    case Kind::Alternation: {
        Ends result;
        for (const SyntaxNode& child : node.children)
            append(result, ends(child, text, pos));
        return result;
    }
    case Kind::Star:
        return repeatedEnds(node.children.front(), text, pos);
    case Kind::Plus: {
        Ends result;
        for (int end : ends(node.children.front(), text, pos))
            append(result, repeatedEnds(node.children.front(), text, end));
        return result;
    }
    case Kind::Optional: {
        Ends result = ends(node.children.front(), text, pos);
        append(result, {pos});
        return result;
    }
    }
    return {};
}

class PatternMaker {
public:
    explicit PatternMaker(unsigned seed) : random_(seed) {}

    std::string alternation(int depth) {
        std::string text = branch(depth);
        if (pick(4) == 0)
            text += "|" + branch(depth);
        return text;
    }

    std::string line() {
        std::string text;
        for (int i = pick(11); i > 0; --i)
            text += "abc"[pick(3)];
        return text;
    }

    int pick(int n) { return static_cast<int>(random_() % n); }

private:
    std::string branch(int depth) {
        std::string text;
        for (int i = 1 + pick(4); i > 0; --i)
            text += piece(depth);
        return text;
    }

    std::string piece(int depth) {
        std::string text = atom(depth);
        if (pick(3) == 0)
            text += "*+?"[pick(3)];
        return text;
    }

    std::string atom(int depth) {
        static const char* const sets[] = {"[ab]", "[^a]", "[a-b]", "[]c]"};
        switch (pick(11)) {
        case 0:
        case 1:
        case 2:
            return std::string(1, "abc"[pick(3)]);
        case 3:
            return ".";
        case 4:
            return sets[pick(4)];
        case 5:
            return pick(3) == 0 ? "^" : "$";
        default:
            return depth > 0 ? "(" + alternation(depth - 1) + ")" : "ab";
        }
    }

    std::mt19937 random_;
};

std::string flipCase(std::string text, PatternMaker& maker) {
    for (char& c : text)
        if (maker.pick(2))
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

TEST(RegexReference, RandomPatternsMatchWhereTheReferenceDoes) {
    PatternMaker maker(20240607);
    int compared = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string pattern = maker.alternation(2);
        const RegularExpression re(pattern);
        if (!re.isValid())
            continue;
        const RegularExpression folded(pattern, RegularExpression::CaseInsensitive);
        const SyntaxNode tree = regex_detail::parsePattern(pattern).tree;
        for (int j = 0; j < 8; ++j) {
            const std::string text = maker.line();
            const int from = text.empty() ? 0 : maker.pick(static_cast<int>(text.size()) + 1);
            int offset = -1;
            int length = 0;
            for (int p = from; p < static_cast<int>(text.size()) && offset < 0; ++p) {
                const Ends found = ends(tree, text, p);
                if (!found.empty()) {
                    offset = p;
                    length = found.front() - p;
                }
            }
            SCOPED_TRACE("/" + pattern + "/ on \"" + text + "\" from " + std::to_string(from));
            const RegexMatch m = re.match(text, from);
            ASSERT_EQ(m.capturedStart(), offset);
            ASSERT_EQ(m.capturedLength(), length);
            const RegexMatch f = folded.match(flipCase(text, maker), from);
            ASSERT_EQ(f.capturedStart(), offset);
            ASSERT_EQ(f.capturedLength(), length);
            ++compared;
        }
    }
    EXPECT_GT(compared, 10000);
}

} // namespace
} // namespace scrib
