#include "analysis/scan/scan_document.h"

#include "editor/language/language.h"
#include "editor/text/document.h"
#include "editor/text/document_load.h"

#include <fcntl.h>
#include <memory>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace scrib {

namespace {

// The bytes of the last file read on this thread. The buffer is kept and only
// grows, so reading a tree of files makes no allocation (and no zero-fill) per file.
struct ReadBuffer {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
};

// The whole file, valid until the next read on this thread; none when the file
// cannot be read or is no regular file.
std::optional<std::string_view> readWhole(const std::string& path) {
    thread_local ReadBuffer buffer;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    std::size_t size = ok ? static_cast<std::size_t>(info.st_size) : 0;
    if (ok && size > buffer.capacity) {
        buffer.bytes.reset(new (std::nothrow) char[size]);
        buffer.capacity = buffer.bytes ? size : 0;
        ok = buffer.bytes != nullptr;
    }
    std::size_t done = 0;
    while (ok && done < size) {
        const ssize_t got = ::read(fd, buffer.bytes.get() + done, size - done);
        if (got < 0)
            ok = false;
        else if (got == 0)
            size = done; // the file shrank while read
        else
            done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return std::string_view(buffer.bytes.get(), size);
}

std::unique_ptr<Document> makeDocument(const LanguageList& languages, std::string_view name,
                                       std::string_view text) {
    std::unique_ptr<Document> document(Document::Create(name));
    if (!document)
        return nullptr;
    document->language = languages.forFile(name);
    if (document->language && document->language->isC())
        document->set(Document::CLanguageText);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.size() > static_cast<std::size_t>(kMaxLineLength))
            line = line.substr(0, kMaxLineLength);
        TextLine* record = TextLine::Create(line);
        if (!record)
            return nullptr;
        document->linkBefore(record, document->sentinel);
        ++document->lineCount;
        start = next;
    }
    return document;
}

} // namespace

std::unique_ptr<Document> LoadScanDocument(const LanguageList& languages, const std::string& path) {
    const std::optional<std::string_view> bytes = readWhole(path);
    if (!bytes)
        return nullptr;
    auto document = makeDocument(languages, path, *bytes);
    if (document)
        document->fileTime = FileTime(path);
    return document;
}

std::unique_ptr<Document> ScanDocumentFromText(const LanguageList& languages, std::string_view name,
                                               std::string_view text) {
    return makeDocument(languages, name, text);
}

} // namespace scrib
