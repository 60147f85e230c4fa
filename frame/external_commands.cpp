/*
 * Answers the requests other programs send over the instance channel. Opening a file brings the
 * frame forward with the window maximised. Adding a function looks the name up in the active
 * document's refreshed function list and jumps there, or appends an empty definition. The
 * client-size request packs two 16-bit values. Every other id goes to the build tools' handler.
 */
#include "base/commands/command_ids.h"
#include "editor/language/function_entry.h"
#include "editor/language/function_list.h"
#include "editor/text/caret_moves.h"
#include "editor/text/editor.h"
#include "editor/text/primitives.h"
#include "editor/view/view_geometry.h"
#include "frame/frame_commands.h"
#include "frame/ide.h"
#include "frame/ui/main_frame.h"
#include "project/build/tool_messages.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <cctype>

namespace scrib {

namespace {

// The name of a declaration "type name(parameters);".
std::string declaredName(const std::string& declaration) {
    // Example: "int foo (int a);" finds '(' at index 8, skips the blank back to "foo", and returns
    // "foo"; without '(' or an identifier before it, the result is empty.
    const auto open = declaration.find('(');
    if (open == std::string::npos)
        return {};
    auto end = open;
    while (end > 0 && std::isspace(static_cast<unsigned char>(declaration[end - 1])))
        --end;
    auto start = end;
    while (start > 0 && (std::isalnum(static_cast<unsigned char>(declaration[start - 1])) ||
                         declaration[start - 1] == '_'))
        --start;
    return declaration.substr(start, end - start);
}

// A new last line holding `text` (not empty): typing at the end of the text
// starts a line.
void appendLine(Editor& editor, const std::string& text) {
    EditView& view = *editor.activeView;
    // Caret at the sentinel, column 0, is past the last line, so the inserted characters form a
    // new last line.
    view.caretLine = view.document->sentinel;
    view.caretColumn = 0;
    for (char c : text)
        InsertChars(editor, 1, c);
}

// 3502: go to the function, or add its definition at the end of the active document.
std::uint32_t gotoOrAddFunction(Ide& ide, const std::string& declaration) {
    EditorWindow* window = ide.activeEditorWindow();
    if (!window)
        return 0;
    Editor& editor = ide.editor();
    EditView& view = window->view();
    Document& document = *view.document;
    const std::string name = declaredName(declaration);
    if (name.empty())
        return 0;
    // Refreshed first so the lookup sees the document's current text, not an older parse.
    RefreshFunctionList(editor, document);
    if (FunctionEntry* function = FindFunction(document, name)) {
        view.caretLine = function->firstLine;
        view.caretColumn = 0;
        CenterOn(view, view.caretLine);
        // Full repaint because centering may scroll the whole view.
        view.repaint |= kRepaintAll;
    } else {
        std::string definition = declaration;
        // Example: "int foo(int a);  " becomes "int foo(int a)", followed by lines "{" and "}".
        while (!definition.empty() && (definition.back() == ';' ||
                                       std::isspace(static_cast<unsigned char>(definition.back()))))
            definition.pop_back();
        appendLine(editor, definition);
        appendLine(editor, "{");
        appendLine(editor, "}");
    }
    // Both branches answer 1; 0 is kept for no window or no parsable name.
    window->refresh();
    return 1;
}

} // namespace

std::uint32_t RunExternalCommand(Ide& ide, const platform::ChannelRequest& request) {
    switch (request.command) {
    case cmd::ExternalOpenFile: {
        EditorWindow* window = ide.openFileWindow(request.text);
        if (!window)
            return 0;
        if (QMdiSubWindow* sub = ide.subWindowOf(*window))
            sub->showMaximized();
        ide.frame().raise();
        ide.frame().activateWindow();
        return 1;
    }
    case cmd::ExternalAddFunction:
        return gotoOrAddFunction(ide, request.text);
    case cmd::ExternalClientSize: {
        const QSize size = ide.frame().centralWidget()->size();
        // Each dimension is masked to 16 bits; for example width 800 and height 600 give (600 <<
        // 16) | 800 = 0x02580320.
        return (static_cast<std::uint32_t>(size.height() & 0xFFFF) << 16) |
               static_cast<std::uint32_t>(size.width() & 0xFFFF);
    }
    default:
        // The build tools' requests (26024, 26025) belong to the project area.
        return AnswerToolRequest(request.command, request.text).value_or(0);
    }
}

} // namespace scrib
