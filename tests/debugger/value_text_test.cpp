// The texts of values that need no debuggee: floating point in the C locale,
// characters with escapes, and the rows of the memory window.
#include "debugger/eval/memory_rows.h"
#include "debugger/eval/value_format.h"
#include "formats/codeview/cv_format.h"
#include "formats/codeview/cv_record_writer.h"
#include "formats/codeview/cv_type_table_builder.h"

#include <clocale>
#include <cstring>
#include <gtest/gtest.h>

namespace scrib::dbg {
namespace {

TEST(ValueText, FloatingPoint) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0.0"},
        {0.5, "0.5"},
        {100.0, "100.0"},
        {-2.5, "-2.5"},
        {2.25f, "2.25"},
        {1e20, "1e+20"},
        {-1e20, "-1e+20"},
        {1e-20, "1e-20"},
        {1e15, "1000000000000000.0"},
        {0.1, "0.1"},
        {1.0 / 3, "0.333333333333333"},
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
        {'A', "'A'"},    {'\t', "'\\t'"}, {'\n', "'\\n'"},  {7, "'\\07'"},    {0, "'\\00'"},
        {'\'', "'\\''"}, {'"', "'\"'"},   {'\\', "'\\\\'"}, {200, "'\\310'"}, {127, "'\\177'"},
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

namespace scrib::dbg {
namespace {

// A damaged type table whose pointer points at itself, whose array holds
// itself and whose bit field is of its own type: names, sizes and values stay
// finite.
TEST(ValueText, TypesThatReachThemselves) {
    namespace cv = formats::cv;
    cv::TypeTableBuilder builder;
    const auto pointer = *builder.reserve();
    builder.fill(
        pointer,
        cv::RecordWriter(cv::LF_POINTER).u16(cv::kPointerNear32).u16(pointer).finishType());
    const auto array = *builder.reserve();
    builder.fill(
        array,
        cv::RecordWriter(cv::LF_ARRAY).u16(array).u16(cv::T_INT4).numeric(8).name("").finishType());
    const auto bits = *builder.reserve();
    builder.fill(bits, cv::RecordWriter(cv::LF_BITFIELD).u8(3).u8(0).u16(bits).finishType());
    const std::vector<std::uint8_t> subsection = builder.subsection();
    cv::TypeTable table;
    std::string error;
    ASSERT_TRUE(table.parse(subsection, error)) << error;
    const TypeView types(&table);
    const std::uint32_t memory[4] = {0x1000, 0x1000, 0x1000, 0x1000};
    const ValueFormatter formatter(
        [&](std::uint32_t at, void* buffer, std::size_t size) {
            if (at < 0x1000 || at + size > 0x1010)
                return false;
            std::memcpy(buffer, reinterpret_cast<const std::uint8_t*>(memory) + (at - 0x1000),
                        size);
            return true;
        },
        [](std::uint32_t) { return std::string(); });
    for (const std::uint16_t type : {pointer, array, bits}) {
        EXPECT_FALSE(types.name(type).empty());
        types.size(type);
        formatter.text(Value{types, type, 0x1000u, {}, false, std::nullopt});
    }
}

} // namespace
} // namespace scrib::dbg
