/*
 * Implements the flag from event.h with a mutex and condition variable; set wakes one waiter for
 * an automatic event and all waiters for a manual one.
 */
#include "platform/event.h"

#include <chrono>

namespace platform {

void Event::set() {
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    if (automatic_)
        changed_.notify_one();
    else
        changed_.notify_all();
}

void Event::reset() {
    std::lock_guard lock(mutex_);
    set_ = false;
}

bool Event::wait(int timeoutMs) {
    std::unique_lock lock(mutex_);
    auto isSet = [this] { return set_; };
    if (timeoutMs < 0)
        changed_.wait(lock, isSet);
    else if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), isSet))
        return false;
    // Clearing the flag under the lock means each set releases only one waiter of an automatic
    // event.
    if (automatic_)
        set_ = false;
    return true;
}

bool Event::isSet() const {
    std::lock_guard lock(mutex_);
    return set_;
}

} // namespace platform
