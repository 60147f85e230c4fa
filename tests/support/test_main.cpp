/*
 * Prepares the test environment before gtest parses flags and runs tests.
 */
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing_support::SetUpTestProcess();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
