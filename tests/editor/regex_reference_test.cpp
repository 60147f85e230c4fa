// Random patterns and lines checked against a plain reference that lists, in
// the order a backtracker would try them, every end a match can have. It
// catches faults in the skipping hints and the record of tried positions.
#include "editor/regex/regex.h"
#include "editor/regex/regex_syntax.h"

#include <gtest/gtest.h>
#include <map>
#include <random>

namespace scrib {
namespace {

using regex_detail::SyntaxNode;
using Kind = SyntaxNode::Kind;
using Ends = std::vector<int>;

// Adds only ends not yet present and keeps first-seen order, so each end appears once, in the
// order a backtracker would reach it.
void append(Ends& to, const Ends& more) {
    for (int end : more)
        if (std::find(to.begin(), to.end(), end) == to.end())
            to.push_back(end);
}

// The ends of every match of a node from a position, in the order a
// backtracker tries them; remembered per node and position.
class Reference {
public:
    // Keeps only a view of the text, so the string must outlive the Reference.
    explicit Reference(std::string_view text) : text_(text) {}

    // Memoised by node address and position, so the tree must stay alive and unmoved while the
    // Reference is used.
    Ends ends(const SyntaxNode& node, int pos) {
        const auto key = std::make_pair(&node, pos);
        if (const auto known = known_.find(key); known != known_.end())
            return known->second;
        Ends result = compute(node, pos);
        known_.emplace(key, result);
        return result;
    }

private:
    // Ends of zero or more repetitions of body from pos, greedy. Each end of one more body match
    // is expanded first, and pos itself, zero repetitions, comes last.
    Ends repeated(const SyntaxNode& body, int pos) {
        const auto key = std::make_pair(&body, pos);
        if (const auto known = repeatedKnown_.find(key); known != repeatedKnown_.end())
            return known->second;
        Ends result;
        for (int end : ends(body, pos))
            append(result, repeated(body, end));
        append(result, {pos});
        repeatedKnown_.emplace(key, result);
        return result;
    }

    Ends compute(const SyntaxNode& node, int pos) {
        const int length = static_cast<int>(text_.size());
        // Gives the end just after a single character when ok holds, and no end otherwise.
        const auto one = [&](bool ok) { return ok ? Ends{pos + 1} : Ends{}; };
        switch (node.kind) {
        case Kind::Empty:
            return {pos};
        case Kind::Literal:
            // A literal matches only if the text from pos starts with it, giving one end just past
            // it.
            return text_.substr(pos).starts_with(node.literal)
                       ? Ends{pos + static_cast<int>(node.literal.size())}
                       : Ends{};
        case Kind::Any:
            return one(pos < length);
        case Kind::Set:
            // A set consumes one character when the node's members include it; the cast to
            // unsigned char keeps bytes above 127 from indexing below zero.
            return one(pos < length &&
                       setMembers(node, false)[static_cast<unsigned char>(text_[pos])]);
        case Kind::LineStart:
            // Anchors compare against the whole text: ^ matches only at 0 and $ only at its
            // length.
            return pos == 0 ? Ends{pos} : Ends{};
        case Kind::LineEnd:
            return pos == length ? Ends{pos} : Ends{};
        case Kind::Group:
            return ends(node.children.front(), pos);
        case Kind::Sequence: {
            // Every end of one child, in order, becomes a start for the next, so the earlier
            // child's preference decides the order of the results.
            Ends current{pos};
            for (const SyntaxNode& child : node.children) {
                Ends next;
                for (int at : current)
                    append(next, ends(child, at));
                current = next;
            }
            return current;
        }
        case Kind::Alternation: {
            // Earlier branches contribute their ends first.
            Ends result;
            for (const SyntaxNode& child : node.children)
                append(result, ends(child, pos));
            return result;
        }
        case Kind::Star:
            return repeated(node.children.front(), pos);
        case Kind::Plus: {
            // Plus is one body match followed by zero or more.
            Ends result;
            for (int end : ends(node.children.front(), pos))
                append(result, repeated(node.children.front(), end));
            return result;
        }
        case Kind::Optional: {
            // Optional tries the body before skipping it, so pos comes last.
            Ends result = ends(node.children.front(), pos);
            append(result, {pos});
            return result;
        }
        }
        return {};
    }

    std::string_view text_;
    std::map<std::pair<const SyntaxNode*, int>, Ends> known_;
    std::map<std::pair<const SyntaxNode*, int>, Ends> repeatedKnown_;
};

// Makes random patterns over a, b and c, with groups nested up to a given depth, quantifiers, sets
// and anchors, and random lines made of the same letters.
class PatternMaker {
public:
    explicit PatternMaker(unsigned seed) : random_(seed) {}

    // One branch, or with chance 1 in 4 two branches joined by "|".
    std::string alternation(int depth) {
        std::string text = branch(depth);
        if (pick(4) == 0)
            text += "|" + branch(depth);
        return text;
    }

    std::string line() {
        std::string text;
        // Lines are up to 10 characters long, or up to 40 one time in four.
        for (int i = pick(pick(4) == 0 ? 41 : 11); i > 0; --i)
            text += "abc"[pick(3)];
        return text;
    }

    // Returns a value from 0 to n - 1, so n must be positive.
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
        // One of these sets puts ']' first, where it is taken as a member rather than the end of
        // the set.
        static const char* const sets[] = {"[ab]", "[^a]", "[a-b]", "[]c]"};
        // Of 11 outcomes, 3 give a letter, 1 any character, 1 set and 1 anchor (^ one time in
        // three). The other 5 give a group, or the literal ab once depth reaches 0.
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

// Upper-cases each letter with chance one half. The case-insensitive expression must then find the
// same match as the plain one on the original line.
std::string flipCase(std::string text, PatternMaker& maker) {
    for (char& c : text)
        if (maker.pick(2))
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

TEST(RegexReference, RandomPatternsMatchWhereTheReferenceDoes) {
    // A fixed seed makes every run build the same patterns and lines.
    PatternMaker maker(20240607);
    int compared = 0;
    for (int i = 0; i < 1500; ++i) {
        const std::string pattern = maker.alternation(2);
        const RegularExpression re(pattern);
        // Patterns the expression rejects are skipped, and so is their reference check.
        if (!re.isValid())
            continue;
        const RegularExpression folded(pattern, RegularExpression::CaseInsensitive);
        // The reference walks the same parsed tree the expression uses, so it checks the matcher,
        // not the parser.
        const SyntaxNode tree = regex_detail::parsePattern(pattern).tree;
        for (int j = 0; j < 8; ++j) {
            const std::string text = maker.line();
            // The start ranges from 0 to the text's length inclusive.
            const int from = text.empty() ? 0 : maker.pick(static_cast<int>(text.size()) + 1);
            Reference reference(text);
            int offset = -1;
            int length = 0;
            // Tries starts from from onward and takes the first one with any end; that end's first
            // entry is the expected match length. Starts run only up to the last character, so
            // when from equals the length the expected offset is -1.
            for (int p = from; p < static_cast<int>(text.size()) && offset < 0; ++p) {
                const Ends found = reference.ends(tree, p);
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
    // Requiring more than 5000 comparisons shows that most patterns were valid and actually
    // compared, not skipped.
    EXPECT_GT(compared, 5000);
}

} // namespace
} // namespace scrib
