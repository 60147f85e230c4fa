// The scanf family's parsing, storing through the pointers among the program's
// arguments.
#pragma once

#include "emulator/api/crt_format.h"

#include <cstdint>
#include <string>

namespace emulator::api {

// Characters to scan, with one character of pushback.
class ScanInput {
public:
    virtual ~ScanInput() = default;
    // The next character (0 to 255), or -1 at the end.
    virtual int get() = 0;
    virtual void unget() = 0;
};

// The number of fields stored, or -1 when the input ended before the first
// conversion.
int ScanCrt(GuestMemory& memory, const std::string& format, ScanInput& input, VarArgs& arguments);

} // namespace emulator::api
