// A waitable flag shared between threads, with manual or automatic reset.
#pragma once

#include <condition_variable>
#include <mutex>

namespace platform {

class Event {
public:
    enum class Reset { Manual, Automatic };
    explicit Event(Reset reset, bool initiallySet = false)
        : automatic_(reset == Reset::Automatic), set_(initiallySet) {}

    void set();
    void reset();
    // Waits until set; an automatic event is reset by the wait that sees it.
    // A negative timeout waits for ever. False when the time ran out.
    bool wait(int timeoutMs = -1);
    bool isSet() const;

private:
    const bool automatic_;
    bool set_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
};

} // namespace platform
