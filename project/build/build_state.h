// The build-state word and the stop request, shared by the interface thread, the
// build thread and the tools' messages without locks.
#pragma once

namespace scrib {

enum class BuildState { Idle = 0, GeneratingMakefile = 1, Building = 2 };

BuildState buildState();
void setBuildState(BuildState state);

bool stopRequested();
void setStopRequest(bool requested);
// The stop request, cleared.
bool takeStopRequest();

// Holds the state GeneratingMakefile for a scope and goes back to Idle.
class MakefileGenerationScope {
public:
    MakefileGenerationScope() { setBuildState(BuildState::GeneratingMakefile); }
    ~MakefileGenerationScope() { setBuildState(BuildState::Idle); }
    MakefileGenerationScope(const MakefileGenerationScope&) = delete;
    MakefileGenerationScope& operator=(const MakefileGenerationScope&) = delete;
};

} // namespace scrib
