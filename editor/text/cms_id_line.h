// The CMS identification line a C source may carry:
//   static char *_CMSID = "$CmsFile: NAME $ $Date: DATE $";
// found and refreshed by the save, inserted or replaced by the Search menu's "ID...".
#pragma once

#include <string>
#include <string_view>

namespace scrib {

class Document;
class Editor;
struct TextLine;

inline constexpr std::string_view kCmsIdPrefix = "static char *_CMSID = ";

// The first line longer than 20 characters that begins with the prefix, and its
// number from 1; {nullptr, 0} when there is none. Walks the whole document.
struct CmsIdLine {
    TextLine* line = nullptr;
    int number = 0;
};
CmsIdLine FindCmsIdLine(const Document& document);

// The current local time as archive dates are written ("2026.12.14.4.5.6").
std::string CmsIdDate();

// The whole line for a document named `documentName` (any path and extension are
// left out of the name).
std::string MakeCmsIdLine(std::string_view documentName, std::string_view date);

// "ID...": replaces the active document's identification line, or inserts one
// above its first line; one undo step takes it back. The document is marked as
// holding the line. False without an active view or when the edit fails.
bool InsertCmsIdLine(Editor& editor);

} // namespace scrib
