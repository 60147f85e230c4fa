#include "base/messages.h"

#include <gtest/gtest.h>
#include <set>

namespace scrib {
namespace {

TEST(Messages, NumbersAreUniqueAndTextsPresent) {
    std::set<std::uint16_t> numbers;
    for (const MessageEntry& entry : AllMessages()) {
        EXPECT_TRUE(numbers.insert(static_cast<std::uint16_t>(entry.id)).second)
            << "number used twice: " << static_cast<int>(entry.id);
        EXPECT_NE(entry.text, nullptr);
    }
}

TEST(Messages, LookUpByIdAndUnknownGivesEmpty) {
    EXPECT_EQ(MessageText(Msg::ErrorTitle), "Error");
    EXPECT_EQ(MessageText(Msg::None), "");
    EXPECT_EQ(MessageText(static_cast<Msg>(65000)), "");
}

TEST(Messages, FormatTakesStringsAndNumbers) {
    EXPECT_EQ(MessageFormat(Msg::IncorrectFileName, std::string("x.c")),
              "[x.c]: incorrect file name");
    EXPECT_EQ(MessageFormat(Msg::BlockOverwritten, 22), "overwritten block size 22\n");
    EXPECT_EQ(Format("%s", std::string(1000, 'a')).size(), 1000u);
}

} // namespace
} // namespace scrib
