// C programs built twice, natively and for the emulator by the tool chain: run
// with the same arguments and input, they must print the same and exit alike.
#include "tests/emulator/program_runner.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace emulator::testing {
namespace {

// One run: the program's base name, its arguments, and the text given to it on standard input.
struct DifferentialCase {
    const char* program;
    std::vector<std::string> arguments;
    const char* input;
};

// Lets gtest print a failing parameter by its program name.
std::ostream& operator<<(std::ostream& out, const DifferentialCase& c) {
    return out << c.program;
}

// Mixed case, punctuation, digits and quotes for the text program to read on standard input.
constexpr const char* kProse = "The quick brown fox jumps over the lazy dog. The dog sleeps;\n"
                               "the fox, quick as ever, runs 3 times round 12 trees!\n"
                               "\"Quoted\" words (and brackets) count too: fox fox DOG.\n";

const DifferentialCase kCases[] = {
    {"text", {}, kProse},
    {"recursion", {}, ""},
    {"structs", {}, ""},
    {"heap", {}, ""},
    {"files", {}, ""},
    {"sorting", {}, ""},
    {"jumps", {}, ""},
    {"floats", {}, ""},
    {"formats", {}, ""},
    {"args",
     {"one", "two words", "", "back\\slash", "quote\"d", "trailing\\"},
     "12 34\n 5 -6 7 word extra\nline two\n\nlast line without newline"},
    {"args", {}, ""},
};

class Differential : public ::testing::TestWithParam<DifferentialCase> {};

TEST_P(Differential, EmulatedProgramBehavesAsTheNativeBuild) {
    const DifferentialCase& c = GetParam();
    testing_support::TempDir nativeDirectory, emulatedDirectory;
    // The native build lives under EMULATOR_NATIVE_DIR with the same base name, while the emulated
    // one adds .exe.
    std::vector<std::string> nativeArgv = {std::string(EMULATOR_NATIVE_DIR) + "/" + c.program};
    nativeArgv.insert(nativeArgv.end(), c.arguments.begin(), c.arguments.end());
    const RunResult native = RunProgram(nativeArgv, c.input, nativeDirectory.path());
    const RunResult emulated = RunEmulated(std::string(c.program) + ".exe", c.arguments, c.input,
                                           emulatedDirectory.path());
    // A negative exit code means the native program did not run, so no comparison would mean
    // anything.
    ASSERT_GE(native.exitCode, 0) << "the native build did not run";
    EXPECT_EQ(emulated.output, native.output) << emulated.errors;
    EXPECT_EQ(emulated.exitCode, native.exitCode) << emulated.errors;
    EXPECT_EQ(emulated.errors, "");
}

// The index is added to each name so the two args cases get different names.
INSTANTIATE_TEST_SUITE_P(Programs, Differential, ::testing::ValuesIn(kCases), [](const auto& info) {
    return std::string(info.param.program) + std::to_string(info.index);
});

} // namespace
} // namespace emulator::testing
