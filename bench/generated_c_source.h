// A generated C text of a given number of lines, the same on every run: commented
// functions with declarations, loops, calls and strings.
#pragma once

#include <string>

namespace bench_support {

std::string GenerateCSource(int lines);
// Writes the text to a new file in the temporary directory and removes it again.
class TemporaryFile {
public:
    TemporaryFile(const std::string& name, const std::string& text);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace bench_support
