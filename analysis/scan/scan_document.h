// Documents made for scanning only: a file read from disk (an include that is
// not open, a file named to scribscan) or a saved text. They are not in the
// editor's list, no view shows them and no observer hears of them; their
// language comes from the name's extension.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace scrib {

class Document;
class LanguageList;

// Reads the whole file: lines split at LF, a CR before the LF dropped, a line
// longer than the editor's limit cut there. Null when the file cannot be read
// (nothing is reported: callers decide).
std::unique_ptr<Document> LoadScanDocument(const LanguageList& languages, const std::string& path);

// A document holding `text` (lines split as above) under `name`.
std::unique_ptr<Document> ScanDocumentFromText(const LanguageList& languages,
                                               std::string_view name, std::string_view text);

} // namespace scrib
