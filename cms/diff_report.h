// The difference report file ("Result to a file"): every change with its lines.
#pragma once

#include "cms/diff_engine.h"

namespace scrib::cms {

// Compares request.file1 with request.file2 (with the request's white-space and
// case options) and writes the report into request.outputFile: appended after a
// line of dashes when the file holds earlier reports, else after asking to erase
// whatever the file holds. Returns a DiffResult; kDiffFailed after a refusal or
// a failure, which is reported.
int WriteDiffReport(DiffRequest& request);

} // namespace scrib::cms
