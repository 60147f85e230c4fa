/*
 * Decides whether a project is an Eiffel project and records the answer in a process-wide atomic
 * flag. eiffelDiagnosticsMode reads that flag until the next IsEiffelProject call.
 */
#include "project/project_kind.h"

#include "project/project_paths.h"

#include <algorithm>
#include <atomic>

namespace scrib {

namespace {

std::atomic<bool> eiffelMode{false};

bool isEiffelFile(const std::string& file) {
    const std::string_view name = FileNameOf(file);
    const auto dot = name.find('.');
    // The extension is everything after the first dot, so "a.b.e" is not Eiffel.
    return dot != std::string_view::npos &&
           (name.substr(dot + 1) == "e" || name.substr(dot + 1) == "E");
}

} // namespace

bool IsEiffelProject(Project& project) {
    const bool eiffel = std::ranges::all_of(project.files, isEiffelFile);
    if (eiffel)
        project.projectFlags |= ProjectFlags::Eiffel;
    else
        project.projectFlags &= ~ProjectFlags::Eiffel;
    eiffelMode = eiffel;
    return eiffel;
}

bool eiffelDiagnosticsMode() {
    return eiffelMode;
}

} // namespace scrib
