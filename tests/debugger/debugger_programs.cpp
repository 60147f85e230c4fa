/*
 * Joins a file name to directories fixed at build time; for RootProgram, the SCRIB_ROOT
 * environment variable, when set, replaces the build's compiler root.
 */
#include "tests/debugger/debugger_programs.h"

#include <cstdlib>

namespace scrib::dbg::testing {

std::string ProgramPath(const std::string& name) {
    return std::string(DEBUGGER_PROGRAM_DIR) + "/" + name;
}

std::string SourcePath(const std::string& name) {
    return std::string(DEBUGGER_SOURCE_DIR) + "/" + name;
}

std::string RootProgram(const std::string& name) {
    const char* root = std::getenv("SCRIB_ROOT");
    return std::string(root ? root : DEBUGGER_ROOT_DIR) + "/bin/" + name;
}

} // namespace scrib::dbg::testing
