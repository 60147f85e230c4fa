// Each test process gets a registry file of its own, so tests never touch the
// user's settings nor each other's.
#pragma once

namespace testing_support {

void SetUpTestProcess();

} // namespace testing_support
