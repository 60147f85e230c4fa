// The expressions the auto display takes from source text.
#include "debugger/eval/collect.h"

#include <gtest/gtest.h>

namespace scrib::dbg {
namespace {

// Each case pairs a source line with the expression list expected back, in that order; a type
// name, a string, a character literal or a comment adds nothing.
TEST(CollectExpressions, FromSourceText) {
    using List = std::vector<std::string>;
    const struct {
        const char* source;
        List expected;
    } cases[] = {
        {"p->next->value = a[i+1];", {"p->next->value", "a[i+1]", "i"}},
        {"f(x)", {"x"}},
        {"size_t n = sizeof(struct point);", {"n"}},
        {"for (i = 0; i < count; i++) total += square(i);", {"i", "count", "total"}},
        {"box.corner[k].y = s.p->x[j];", {"box.corner[k].y", "k", "s.p->x[j]", "j"}},
        {"printf(\"%d %s\\n\", value, names[2]); /* done */", {"value", "names[2]"}},
        {"return a[b[c]];", {"a[b[c]]", "b", "c"}},
        {"if (x) // a comment y\n z = 'q';", {"x", "z"}},
        {"a[", {"a"}},
        {"", {}},
    };
    // The failing source is printed with the mismatch, so the case can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(CollectExpressions(c.source), c.expected) << c.source;
    // A run of bare words counts as a type and a name, so only the last word is kept.
    EXPECT_EQ(CollectExpressions("a b c d e f", 2), (List{"f"})) << "TYPE name: the name";
    // With 2 as the second argument, three statements give only their first two names.
    EXPECT_EQ(CollectExpressions("a; b; c;", 2), (List{"a", "b"}));
}

} // namespace
} // namespace scrib::dbg
