// Text files as the CMS sees them: read with CR LF or LF line ends, written with
// CR LF, and no line ever cut or changed on the way in or out.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scrib::cms {

// The lines of a text; each view excludes its line end. Only a CR directly before
// a LF belongs to the line end; a last line without a line end is still a line.
std::vector<std::string_view> SplitLines(std::string_view text);

// A file's lines together with the bytes they point into.
struct TextLines {
    std::shared_ptr<const std::string> bytes;
    std::vector<std::string_view> lines;
    bool finalLineEnd = true; // whether the last line ends with a line end
};

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::string& path);

// A file mapped read-only into memory, all its pages loaded at once.
class MappedFile {
public:
    // Nothing when the file cannot be read.
    static std::shared_ptr<const MappedFile> open(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }

private:
    MappedFile(void* data, std::size_t size) : data_(data), size_(size) {}
    void* data_;
    std::size_t size_;
};
std::optional<TextLines> ReadTextLines(const std::string& path);
TextLines MakeTextLines(std::string bytes);

// Text-mode conversions of a whole text: CR LF to LF on reading, LF to CR LF on writing.
std::string FromCrLf(std::string_view text);
std::string ToCrLf(std::string_view text);

// The lines joined, each followed by CR LF, as a working file is written;
// without `finalLineEnd` the last line has none.
std::string JoinCrLf(std::span<const std::string_view> lines, bool finalLineEnd = true);

} // namespace scrib::cms
