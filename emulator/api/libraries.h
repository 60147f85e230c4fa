// The system DLLs the emulator serves to the programs it runs.
#pragma once

#include "emulator/core/system_library.h"

#include <vector>

namespace emulator::api {

// kernel32.dll and msvcrt.dll, built once.
std::vector<const SystemLibrary*> StandardLibraries();

// The parts of each library, one file each.
void AddLoaderAndProcessFunctions(SystemLibrary& kernel32);
void AddMemoryFunctions(SystemLibrary& kernel32);
void AddSynchronizationFunctions(SystemLibrary& kernel32);
void AddFileFunctions(SystemLibrary& kernel32);
void AddTimeFunctions(SystemLibrary& kernel32);
void AddTextFunctions(SystemLibrary& kernel32);

void AddCrtStartupFunctions(SystemLibrary& msvcrt);
void AddCrtHeapFunctions(SystemLibrary& msvcrt);
void AddCrtLowLevelIoFunctions(SystemLibrary& msvcrt);
void AddCrtStdioFunctions(SystemLibrary& msvcrt);
void AddCrtStringFunctions(SystemLibrary& msvcrt);
void AddCrtCtypeFunctions(SystemLibrary& msvcrt);
void AddCrtConversionFunctions(SystemLibrary& msvcrt);
void AddCrtMathFunctions(SystemLibrary& msvcrt);
void AddCrtTimeFunctions(SystemLibrary& msvcrt);
void AddCrtJumpFunctions(SystemLibrary& msvcrt);

} // namespace emulator::api
