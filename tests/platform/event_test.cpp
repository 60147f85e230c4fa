/*
 * Tests an Event that is waited on with a timeout in milliseconds. A manual-reset event stays set
 * until reset. An automatic one is cleared by each wait it satisfies.
 */
#include "platform/event.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace platform {
namespace {

TEST(Event, ManualResetStaysSetForEveryWaiter) {
    Event event(Event::Reset::Manual);
    EXPECT_FALSE(event.wait(0));
    event.set();
    EXPECT_TRUE(event.wait(0));
    EXPECT_TRUE(event.wait(0));
    event.reset();
    EXPECT_FALSE(event.wait(10));
}

// The second argument makes it start set. The first wait takes the signal, and the next one times
// out.
TEST(Event, AutomaticResetReleasesOneWait) {
    Event event(Event::Reset::Automatic, true);
    EXPECT_TRUE(event.wait(0));
    EXPECT_FALSE(event.wait(10));
}

// The set may land before or after the thread starts waiting. Either way the wait returns true and
// the automatic event is left cleared.
TEST(Event, WakesAWaitingThread) {
    Event event(Event::Reset::Automatic);
    std::atomic<bool> woke = false;
    std::thread waiter([&] { woke = event.wait(5000); });
    event.set();
    waiter.join();
    EXPECT_TRUE(woke);
    EXPECT_FALSE(event.isSet());
}

} // namespace
} // namespace platform
