/*
 * Formats a line with two vsnprintf passes: one on a va_copy to measure the length, then one into
 * a buffer of that length plus the terminator.
 */
#include "toolchain/peinfo/report_writer.h"

#include <cstdio>
#include <vector>

namespace toolchain::peinfo {

void ReportWriter::line(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // Empty or failed formatting still ends the line with CR LF.
    if (length > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text_.append(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(args);
    text_ += "\r\n";
}

} // namespace toolchain::peinfo
