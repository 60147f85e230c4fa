/*
 * Two atomics hold the build state and the stop request; takeStopRequest reads and clears in one
 * exchange, so each request is taken once.
 */
#include "project/build/build_state.h"

#include <atomic>

namespace scrib {

namespace {

std::atomic<BuildState> state{BuildState::Idle};
std::atomic<bool> stop{false};

} // namespace

BuildState buildState() {
    return state.load();
}

void setBuildState(BuildState newState) {
    state.store(newState);
}

bool stopRequested() {
    return stop.load();
}

void setStopRequest(bool requested) {
    stop.store(requested);
}

bool takeStopRequest() {
    return stop.exchange(false);
}

} // namespace scrib
