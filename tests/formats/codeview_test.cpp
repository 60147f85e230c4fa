#include "formats/codeview/cv_record_writer.h"
#include "formats/codeview/cv_types.h"

#include <gtest/gtest.h>

namespace formats::cv {
namespace {

TEST(NumericLeaf, SmallestFormThatHoldsTheValueAndReadsBack) {
    const struct {
        std::int64_t value;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {5, {0x05, 0x00}},
        {0x7FFF, {0xFF, 0x7F}},
        {0x8000, {0x02, 0x80, 0x00, 0x80}},
        {-1, {0x00, 0x80, 0xFF}},
        {-200, {0x01, 0x80, 0x38, 0xFF}},
        {70000, {0x03, 0x80, 0x70, 0x11, 0x01, 0x00}},
        {0x90000000LL, {0x04, 0x80, 0x00, 0x00, 0x00, 0x90}},
    };
    for (const auto& c : cases) {
        RecordBytes body = RecordWriter(0).numeric(c.value).takeBody();
        const std::vector<std::uint8_t> leaf(body.begin() + 2, body.end());
        EXPECT_EQ(leaf, c.bytes) << c.value;
        const auto read = ReadNumeric(leaf, 0);
        ASSERT_TRUE(read) << c.value;
        EXPECT_EQ(std::get<std::int64_t>(read->value), c.value);
        EXPECT_EQ(read->size, c.bytes.size());
    }
}

} // namespace
} // namespace formats::cv
