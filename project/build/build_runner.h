// Builds of the current project: the Make command (F9) and the build thread that
// runs make while the interface goes on, then fills the build list.
#pragma once

namespace scrib {

// The Make command: checks for modified files, offers to generate a missing
// makefile, and starts the build thread. During a build it requests a stop
// instead. True when a build was started.
bool StartBuild();

// Starts the build thread for the current project (also used to compile one
// file). True when started.
bool StartBuildThread();

// Waits until the build thread has ended and its results are in the project and
// the build list (for runs without an event loop, and for tests).
void WaitForBuild();

// Stops a running build and waits until it has ended, for leaving the IDE: make
// would otherwise outlive it, and the build thread its host.
void StopBuildAndWait();

} // namespace scrib
