/*
 * Keeps the observer list free of duplicates: adding an observer already present does nothing, and
 * removing erases it.
 */
#include "editor/text/line_observer.h"

#include <algorithm>

namespace scrib {

void LineObservers::add(LineObserver* observer) {
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void LineObservers::remove(LineObserver* observer) {
    std::erase(observers_, observer);
}

} // namespace scrib
