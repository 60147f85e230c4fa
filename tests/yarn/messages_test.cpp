/*
 * Fails for each message number that occurs twice in AllMessages, because std::set::insert reports
 * false for a number it already holds.
 */
#include "yarn/framework/messages.h"

#include <gtest/gtest.h>
#include <set>

namespace yarn {
namespace {

TEST(YarnMessagesTest, EveryNumberIsUsedOnce) {
    std::set<std::uint16_t> numbers;
    for (const MessageEntry& entry : AllMessages())
        EXPECT_TRUE(numbers.insert(static_cast<std::uint16_t>(entry.id)).second)
            << "message number " << static_cast<int>(entry.id) << " twice";
}

} // namespace
} // namespace yarn
