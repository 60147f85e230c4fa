#include "analysis/scan/scan_document.h"

#include "editor/language/language.h"
#include "editor/text/document.h"
#include "editor/text/document_load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scrib {

namespace {

bool readWhole(const std::string& path, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok) {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (ok && done < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0)
                ok = false;
            else if (got == 0)
                bytes.resize(done); // the file shrank while read
            else
                done += static_cast<std::size_t>(got);
        }
    }
    ::close(fd);
    return ok;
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

std::unique_ptr<Document> LoadScanDocument(const LanguageList& languages,
                                           const std::string& path) {
    std::string bytes;
    if (!readWhole(path, bytes))
        return nullptr;
    auto document = makeDocument(languages, path, bytes);
    if (document)
        document->fileTime = FileTime(path);
    return document;
}

std::unique_ptr<Document> ScanDocumentFromText(const LanguageList& languages,
                                               std::string_view name, std::string_view text) {
    return makeDocument(languages, name, text);
}

} // namespace scrib
