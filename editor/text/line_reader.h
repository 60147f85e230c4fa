// Reads a text file line by line through a window buffer: LF ends a line, CR is
// dropped, and a line is cut after 497 characters (the rest of the physical line
// becomes the next line), counting each cut.
#pragma once

#include <string_view>
#include <vector>

namespace scrib {

inline constexpr int kLoadLineLimit = 497;

class LineReader {
public:
    enum class Status { Line, End, Error };

    // Reads from the open descriptor `fd` into `buffer`, which it sizes itself.
    LineReader(int fd, std::vector<char>& buffer);

    // The next line in `line` (valid until the next call), or End, or Error.
    Status next(std::string_view& line);
    int truncations() const { return truncations_; }
    // Lines that held a NUL byte.
    int linesWithNul() const { return linesWithNul_; }

private:
    bool refill();

    int fd_;
    std::vector<char>& buffer_;
    std::vector<char> line_;
    std::size_t position_ = 0;
    std::size_t fill_ = 0;
    bool atEnd_ = false;
    bool failed_ = false;
    int truncations_ = 0;
    int linesWithNul_ = 0;
};

} // namespace scrib
