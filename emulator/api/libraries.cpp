/*
 * Builds the two system libraries the emulator serves. Each make function names a library and its
 * base address, lets the per-area Add functions register its exports, and attaches its initialize
 * and finish hooks. StandardLibraries keeps each library in a function-local static, so both are
 * built on the first call only.
 */
#include "emulator/api/libraries.h"

#include "emulator/api/crt_state.h"
#include "emulator/api/kernel32_state.h"
#include "emulator/core/startup.h"

namespace emulator::api {

namespace {

SystemLibrary makeKernel32() {
    SystemLibrary kernel32("KERNEL32.dll", 0x7C800000);
    AddLoaderEntries(kernel32);
    AddLoaderAndProcessFunctions(kernel32);
    AddMemoryFunctions(kernel32);
    AddSynchronizationFunctions(kernel32);
    AddFileFunctions(kernel32);
    AddTimeFunctions(kernel32);
    AddTextFunctions(kernel32);
    kernel32.initialize = InitializeKernel32;
    kernel32.finish = FinishKernel32;
    return kernel32;
}

SystemLibrary makeMsvcrt() {
    SystemLibrary msvcrt("msvcrt.dll", 0x77C10000);
    AddCrtStartupFunctions(msvcrt);
    AddCrtHeapFunctions(msvcrt);
    AddCrtLowLevelIoFunctions(msvcrt);
    AddCrtStdioFunctions(msvcrt);
    AddCrtStringFunctions(msvcrt);
    AddCrtCtypeFunctions(msvcrt);
    AddCrtConversionFunctions(msvcrt);
    AddCrtMathFunctions(msvcrt);
    AddCrtTimeFunctions(msvcrt);
    AddCrtJumpFunctions(msvcrt);
    msvcrt.initialize = InitializeCrt;
    msvcrt.finish = FinishCrt;
    return msvcrt;
}

} // namespace

std::vector<const SystemLibrary*> StandardLibraries() {
    // Function-local statics are initialized once, even when several threads make the first call,
    // and they live until the program exits, so the returned pointers stay valid.
    static const SystemLibrary kernel32 = makeKernel32();
    static const SystemLibrary msvcrt = makeMsvcrt();
    return {&kernel32, &msvcrt};
}

} // namespace emulator::api
