/*
 * Runs the GUI tests inside a QApplication, after the process-wide test setup.
 */
#include "tests/support/test_environment.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing_support::SetUpTestProcess();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
