// The texts of values that need no debuggee: floating point in the C locale,
// characters with escapes, and the rows of the memory window.
#include "debugger/eval/memory_rows.h"
#include "debugger/eval/value_format.h"

#include <clocale>
#include <gtest/gtest.h>

namespace scrib::dbg {
namespace {

TEST(ValueText, FloatingPoint) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0.0"},          {0.5, "0.5"},       {100.0, "100.0"},
        {-2.5, "-2.5"},        {2.25f, "2.25"},    {1e20, "1e+20"},
        {-1e20, "-1e+20"},     {1e-20, "1e-20"},   {1e15, "1000000000000000.0"},
        {0.1, "0.1"},          {1.0 / 3, "0.333333333333333"},
        {static_cast<float>(0.1), "0.100000001490116"},
    };
    // A locale with a decimal comma changes nothing.
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const auto& c : cases)
        EXPECT_EQ(FloatText(c.value), c.text) << c.value;
    if (previous)
        std::setlocale(LC_NUMERIC, "C");
}

TEST(ValueText, Characters) {
    const struct {
        std::uint8_t c;
        const char* text;
    } cases[] = {
        {'A', "'A'"},   {'\t', "'\\t'"}, {'\n', "'\\n'"},   {7, "'\\07'"},  {0, "'\\00'"},
        {'\'', "'\\''"}, {'"', "'\"'"},  {'\\', "'\\\\'"}, {200, "'\\310'"}, {127, "'\\177'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharacterText(c.c), c.text) << static_cast<int>(c.c);
}

TEST(ValueText, MemoryRows) {
    const std::uint8_t bytes[] = {'h', 'i', 0, 0x7F, 0xFF, 'x'};
    EXPECT_EQ(MemoryRows(0x404000, bytes, 4),
              (std::vector<std::string>{" 404000 68 69 00 7f hi..", " 404004 ff 78       .x"}));
    EXPECT_TRUE(MemoryRows(0x10, {}).empty());
}

} // namespace
} // namespace scrib::dbg
