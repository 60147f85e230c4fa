/*
 * Parses a pattern into a SyntaxNode tree by recursive descent, and answers the compiler's
 * questions about that tree. Alternation holds branches, a branch holds pieces, a piece wraps an
 * atom, and groups re-enter alternation; all share one text position, a group counter and the
 * first error. A failed parse still returns a tree, with the failing parts as Empty nodes, so
 * callers must check the error.
 */
#include "editor/regex/regex_syntax.h"

#include "editor/regex/regex.h"
#include "editor/regex/regex_messages.h"
#include "editor/regex/regex_program.h"

namespace scrib::regex_detail {

namespace {

using Kind = SyntaxNode::Kind;

SyntaxNode make(Kind kind) {
    SyntaxNode node;
    node.kind = kind;
    return node;
}

bool isRepeatOperator(char c) {
    return c == '*' || c == '+' || c == '?';
}

// Recursive descent over the pattern; the first fault found stops it. Nesting
// is bounded by the nine groups, so the recursion stays shallow.
class Parser {
public:
    explicit Parser(std::string_view pattern) : text_(pattern) {}

    // Alternation stops only at the end of the text or at an unmatched ')', so anything left over
    // starts with one; "a)b" stops at the ')'.
    ParsedPattern parse() {
        ParsedPattern result;
        result.tree = alternation();
        if (!failed() && !atEnd())
            fail(Msg::RegexMismatchedParentheses); // a ')' without its '('
        result.groupCount = groupCount_;
        result.error = error_;
        return result;
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const { return text_[pos_]; }
    bool failed() const { return error_ != Msg::None; }
    // Only the first error is kept. The Empty node lets each caller return straight through.
    SyntaxNode fail(MessageId error) {
        if (!failed())
            error_ = error;
        return {};
    }

    SyntaxNode alternation() {
        SyntaxNode first = branch();
        if (failed() || atEnd() || peek() != '|')
            return first;
        SyntaxNode node = make(Kind::Alternation);
        node.children.push_back(std::move(first));
        while (!failed() && !atEnd() && peek() == '|') {
            ++pos_;
            node.children.push_back(branch());
        }
        return node;
    }

    SyntaxNode branch() {
        SyntaxNode node = make(Kind::Sequence);
        while (!failed() && !atEnd() && peek() != '|' && peek() != ')') {
            SyntaxNode item = piece();
            std::vector<SyntaxNode>& items = node.children;
            // Only unrepeated characters are merged: "abc" gives one Literal, but in "ab*" the 'b'
            // comes back already wrapped in a Star, so 'a' and the Star stay apart.
            if (item.kind == Kind::Literal && !items.empty() && items.back().kind == Kind::Literal)
                items.back().literal += item.literal;
            else
                items.push_back(std::move(item));
        }
        // An empty branch, as in "a|" or "()", becomes an Empty node; a single item is returned
        // without its Sequence.
        if (node.children.empty())
            return {};
        if (node.children.size() == 1)
            return std::move(node.children.front());
        return node;
    }

    SyntaxNode piece() {
        SyntaxNode item = atom();
        if (failed() || atEnd() || !isRepeatOperator(peek()))
            return item;
        const char op = text_[pos_++];
        // '*' and '+' over an operand that can match empty, such as "(a*)*", are refused, while
        // '?' over it is allowed; a second operator right after, as in "a**", is an error.
        if (op != '?' && canMatchEmpty(item))
            return fail(Msg::RegexEmptyOperand);
        if (!atEnd() && isRepeatOperator(peek()))
            return fail(Msg::RegexBad);
        SyntaxNode node = make(op == '*' ? Kind::Star : op == '+' ? Kind::Plus : Kind::Optional);
        node.children.push_back(std::move(item));
        return node;
    }

    SyntaxNode atom() {
        // '|' and ')' never get here, since branch stops before them. A backslash makes the next
        // character literal, so "\." is a dot.
        const char c = text_[pos_++];
        switch (c) {
        case '(':
            return group();
        case '[':
            return bracket();
        case '*':
        case '+':
        case '?':
            return fail(Msg::RegexNothingToRepeat);
        case '\\':
            if (atEnd())
                return fail(Msg::RegexTrailingBackslash);
            return literal(text_[pos_++]);
        case '.':
            return make(Kind::Any);
        case '^':
            return make(Kind::LineStart);
        case '$':
            return make(Kind::LineEnd);
        default:
            return literal(c);
        }
    }

    static SyntaxNode literal(char c) {
        SyntaxNode node = make(Kind::Literal);
        node.literal = std::string(1, c);
        return node;
    }

    SyntaxNode group() {
        if (groupCount_ == RegexMatch::kMaxGroups)
            return fail(Msg::RegexTooManyGroups);
        SyntaxNode node = make(Kind::Group);
        // The number is taken before the inside is parsed, so groups count by their '(': in
        // "(a(b))" the outer group is 1, the inner 2.
        node.group = ++groupCount_;
        node.children.push_back(alternation());
        if (failed())
            return {};
        // Running out of text means the '(' was never closed; otherwise the character here is the
        // ')' that stopped the inner alternation, and it is consumed.
        if (atEnd())
            return fail(Msg::RegexMismatchedParentheses);
        ++pos_;
        return node;
    }

    // After '['. A ']' or '-' first is literal, and so is a '-' last.
    SyntaxNode bracket() {
        SyntaxNode node = make(Kind::Set);
        node.negated = !atEnd() && peek() == '^';
        if (node.negated)
            ++pos_;
        bool first = true;
        int previous = -1; // the character a following '-' would start a range from
        for (;;) {
            if (atEnd())
                return fail(Msg::RegexTrailingBackslash);
            const unsigned char c = static_cast<unsigned char>(text_[pos_]);
            // `first` is cleared only by a member, so "[]a]" and "[^]a]" take ']' as a member.
            if (c == ']' && !first) {
                ++pos_;
                break;
            }
            // A '-' makes a range only after a member and before anything but ']': "[a-c]" adds a,
            // b and c, "[a-]" keeps '-'. Clearing `previous` makes the second '-' of "[a-c-e]" a
            // member.
            if (c == '-' && previous >= 0 && pos_ + 1 < text_.size() && text_[pos_ + 1] != ']') {
                const int last = static_cast<unsigned char>(text_[pos_ + 1]);
                if (previous > last + 1)
                    return fail(Msg::RegexInvalidRange);
                for (int member = previous; member <= last; ++member)
                    node.set.set(member);
                pos_ += 2;
                previous = -1;
                continue;
            }
            node.set.set(c);
            previous = c;
            first = false;
            ++pos_;
        }
        return node;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int groupCount_ = 0;
    MessageId error_ = Msg::None;
};

} // namespace

// Members are mapped to upper case, then every byte whose upper case is among those is taken, so
// {'a'} becomes {'a', 'A'}.
ByteSet foldedSet(const ByteSet& set) {
    ByteSet uppers;
    for (int c = 0; c < 256; ++c)
        if (set[c])
            uppers.set(upperCase(c));
    ByteSet result;
    for (int c = 0; c < 256; ++c)
        if (uppers[upperCase(c)])
            result.set(c);
    return result;
}

ByteSet setMembers(const SyntaxNode& node, bool foldCase) {
    // Folding comes before negation, so "[^a]" with folding excludes both 'a' and 'A'.
    ByteSet members = foldCase ? foldedSet(node.set) : node.set;
    if (node.negated)
        members.flip();
    return members;
}

ParsedPattern parsePattern(std::string_view pattern) {
    return Parser(pattern).parse();
}

// Group and Plus match empty exactly when their child does; a Sequence needs every child to, an
// Alternation only one.
bool canMatchEmpty(const SyntaxNode& node) {
    switch (node.kind) {
    case Kind::Empty:
    case Kind::LineStart:
    case Kind::LineEnd:
    case Kind::Star:
    case Kind::Optional:
        return true;
    case Kind::Literal:
    case Kind::Any:
    case Kind::Set:
        return false;
    case Kind::Group:
    case Kind::Plus:
        return canMatchEmpty(node.children.front());
    case Kind::Sequence:
        for (const SyntaxNode& child : node.children)
            if (!canMatchEmpty(child))
                return false;
        return true;
    case Kind::Alternation:
        for (const SyntaxNode& child : node.children)
            if (canMatchEmpty(child))
                return true;
        return false;
    }
    return true;
}

} // namespace scrib::regex_detail
