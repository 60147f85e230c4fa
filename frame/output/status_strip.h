// What the output window's strip shows: the editor's status text, or a
// transient message that stays readable for a while. Red and blue messages
// end with a timer; while one is shown the next few updates are skipped.
#pragma once

#include <string>
#include <string_view>

namespace scrib {

class StatusStrip {
public:
    enum class Tone { Status, Neutral, Error, Note };
    // Updates skipped while a red or blue message is shown.
    static constexpr int kSkippedUpdates = 3;

    // The status text (black). False when it is not shown now.
    bool setStatus(std::string_view text);
    // A transient message. True when it starts the message timer (red, blue).
    bool showMessage(Tone tone, std::string_view text);
    // The message timer ran out: the status text comes back.
    void messageExpired();

    // Blue messages read "prefix : text" while a prefix is set.
    void setPrefix(std::string_view prefix) { prefix_ = prefix; }
    // Clears the prefix and shows the status text again.
    void clearPrefix();

    const std::string& shownText() const { return shown_; }
    Tone shownTone() const { return tone_; }
    const std::string& statusText() const { return status_; }

private:
    bool skipUpdate();

    std::string status_;
    std::string shown_;
    std::string prefix_;
    Tone tone_ = Tone::Status;
    int transientCounter_ = 0;
};

} // namespace scrib
