/*
 * Builds the status-line text and the window title from the active view and its document.
 */
#include "editor/view/status_line.h"

#include "base/messages.h"
#include "editor/language/function_entry.h"
#include "editor/language/function_list.h"
#include "editor/text/editor.h"
#include "editor/view/view_geometry.h"

namespace scrib {

std::string StatusText(Editor& editor) {
    EditView& view = *editor.activeView;
    Document& document = *view.document;
    const unsigned line = static_cast<unsigned>(document.lineNumberOf(view.caretLine));
    const int column = CaretScreenColumn(editor, view) + 1;
    std::string text;
    const FunctionEntry* function =
        document.language ? FunctionAt(editor, document, view.caretLine) : nullptr;
    if (function)
        text = Format("%s %u:%d", function->name, line, column);
    else
        text = Format("%u:%d", line, column);
    if (document.has(Document::Modified))
        text += " *";
    return text;
}

std::string WindowTitle(const Document& document, std::string_view currentDirectory) {
    std::string_view name = document.name;
    // The directory is removed only when the name is strictly longer and starts with it; "/src" or
    // "/src/" with "/src/a.c" both give "a.c", while "/src" with "/srcx/a.c" keeps the whole name.
    if (!currentDirectory.empty() && name.size() > currentDirectory.size() &&
        name.starts_with(currentDirectory)) {
        std::string_view rest = name.substr(currentDirectory.size());
        if (rest.front() == '/')
            name = rest.substr(1);
        else if (currentDirectory.back() == '/')
            name = rest;
    }
    std::string title(name);
    if (document.has(Document::Modified))
        title += '*';
    return title;
}

} // namespace scrib
