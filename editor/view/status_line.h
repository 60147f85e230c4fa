// The text of the status line and the editor window's title.
#pragma once

#include <string>
#include <string_view>

namespace scrib {

class Editor;
class Document;

// "function line:column" (the function holding the caret line, when the document
// has a language and one does) or "line:column", with " *" while modified.
std::string StatusText(Editor& editor);

// The window title: the document's name without the current directory in front,
// with a trailing '*' while the document is modified.
std::string WindowTitle(const Document& document, std::string_view currentDirectory);

} // namespace scrib
