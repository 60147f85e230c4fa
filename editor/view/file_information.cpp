/*
 * Fills the Properties dialog's texts for one editor view, using a single pass over the document's
 * lines to find both the size and the caret's offset.
 */
#include "editor/view/file_information.h"

#include "base/ascii_case.h"
#include "base/messages.h"
#include "editor/editor_messages.h"
#include "editor/language/language.h"
#include "editor/text/document.h"
#include "editor/text/edit_view.h"
#include "editor/text/text_line.h"

namespace scrib {

FileInformation DescribeFile(EditView& view) {
    Document& document = *view.document;
    long size = 0;
    long caretOffset = 0;
    // Each line counts its length plus one for its line end, and the caret's offset is the size
    // before its line plus its column; lines of 4 and 6 characters with the caret at column 2 of
    // the second give a size of 12 and an offset of 7.
    for (TextLine* line = document.firstLine(); line != document.sentinel; line = line->next) {
        if (line == view.caretLine)
            caretOffset = size + view.caretColumn;
        size += line->length + 1;
    }
    // A caret on the sentinel, past the last line, stands at the very end of the text.
    if (view.caretLine == document.sentinel)
        caretOffset = size;
    // When the name has no '/', rfind gives npos and npos + 1 wraps to 0, so a bare name is kept
    // whole.
    const std::string name = AsciiLowerCase(document.name.substr(document.name.rfind('/') + 1));
    FileInformation info;
    info.title = MessageFormat(Msg::FileInformationTitle, name);
    // The check keeps an empty text from dividing by zero; offset 7 of size 12 gives 58 percent
    // through integer division.
    const int percent = size > 0 ? static_cast<int>(caretOffset * 100 / size) : 0;
    // The caret column is shown counting from 1, while the mark's column is passed as stored.
    info.position = MessageFormat(Msg::InformationPosition, document.lineNumberOf(view.caretLine),
                                  percent, view.caretColumn + 1);
    info.size = MessageFormat(Msg::InformationSize, size, document.lineCount + 1);
    info.mark = view.hasMark()
                    ? MessageFormat(Msg::InformationMark, document.lineNumberOf(view.markLine),
                                    view.markColumn)
                    : std::string(MessageText(Msg::InformationNoMarks));
    info.language = document.language ? document.language->name
                                      : std::string(MessageText(Msg::InformationNoLanguage));
    info.modified = document.has(Document::Modified);
    return info;
}

} // namespace scrib
