/*
 * Decides what the strip shows. status_ always keeps the latest status text, shown_ and tone_ hold
 * what is displayed, and transientCounter_ counts how many more updates a red or blue message
 * swallows, e.g. 3, 2, 1, then the fourth update shows.
 */
#include "frame/output/status_strip.h"

namespace scrib {

bool StatusStrip::skipUpdate() {
    if (transientCounter_ == 0)
        return false;
    --transientCounter_;
    return true;
}

bool StatusStrip::setStatus(std::string_view text) {
    status_ = text;
    // A skipped update still stores its text, so messageExpired brings back the latest status.
    if (skipUpdate())
        return false;
    shown_ = status_;
    tone_ = Tone::Status;
    return true;
}

bool StatusStrip::showMessage(Tone tone, std::string_view text) {
    if (skipUpdate())
        return false;
    tone_ = tone;
    shown_ = tone == Tone::Note && !prefix_.empty() ? prefix_ + " : " + std::string(text)
                                                    : std::string(text);
    if (tone == Tone::Error || tone == Tone::Note) {
        transientCounter_ = kSkippedUpdates;
        return true;
    }
    return false;
}

void StatusStrip::messageExpired() {
    transientCounter_ = 0;
    shown_ = status_;
    tone_ = Tone::Status;
}

void StatusStrip::clearPrefix() {
    prefix_.clear();
    messageExpired();
}

} // namespace scrib
