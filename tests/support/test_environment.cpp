/*
 * Gives each test process a registry file inside one temporary directory.
 */
#include "tests/support/test_environment.h"

#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <memory>

namespace testing_support {

void SetUpTestProcess() {
    // Lives until exit; the platform variable is set only when not already set.
    static std::unique_ptr<TempDir> processDir = std::make_unique<TempDir>();
    ::setenv("SCRIB_REGISTRY", processDir->file("registry.db").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

} // namespace testing_support
