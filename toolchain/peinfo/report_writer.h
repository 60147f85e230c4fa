// Text of a report: lines formatted printf-style, ended with CR LF.
#pragma once

#include <cstdarg>
#include <string>

namespace toolchain::peinfo {

class ReportWriter {
public:
    void line(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void blank() { text_ += "\r\n"; }
    void raw(const std::string& line) { text_ += line + "\r\n"; }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

} // namespace toolchain::peinfo
