// The debug log: one line of text per debug event (and what the engine adds),
// shown in the output window's events tab. Appended from the debug thread and
// the user-interface thread under one lock; past 300 lines the oldest 100 go.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace scrib::dbg {

class DebugLog {
public:
    static constexpr std::size_t kMaxLines = 300;
    static constexpr std::size_t kDropped = 100;

    // A text of several lines becomes several entries.
    void append(std::string_view text);
    std::vector<std::string> lines() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
};

// The name of an exception code, "Unknown (code %d)" for others.
std::string ExceptionName(std::uint32_t code);

} // namespace scrib::dbg
