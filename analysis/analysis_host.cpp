/*
 * Keeps the one installed AnalysisHost, falling back to a do-nothing base instance when none is
 * installed.
 */
#include "analysis/analysis_host.h"

namespace scrib {

namespace {

AnalysisHost idleHost;
AnalysisHost* installed = &idleHost;

} // namespace

AnalysisHost& analysisHost() {
    return *installed;
}

void setAnalysisHost(AnalysisHost* host) {
    installed = host ? host : &idleHost;
}

} // namespace scrib
