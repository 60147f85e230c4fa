/*
 * Holds the installed output pane, or a silent one when null is installed.
 */
#include "base/output_pane.h"

namespace scrib {

namespace {

SilentOutputPane discarding;
OutputPane* installed = &discarding;

} // namespace

OutputPane& output() {
    return *installed;
}

void setOutput(OutputPane* pane) {
    installed = pane ? pane : &discarding;
}

} // namespace scrib
