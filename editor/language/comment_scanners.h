// The comment scanners and character hooks of the built-in languages. A scanner
// appends the comment spans of the lines from a start line to the end of the
// text; a hook tells whether an edited character can change the comments.
#pragma once

#include "editor/language/language.h"

namespace scrib {

void ScanCComments(const Language&, Document&, TextLine* from, CommentSpans& spans,
                   ScanLimit& limit);
// Languages whose comment character runs to the end of the line (Assembly and
// the languages defined in the settings).
void ScanLineComments(const Language&, Document&, TextLine* from, CommentSpans& spans,
                      ScanLimit& limit);
void ScanFortranComments(const Language&, Document&, TextLine* from, CommentSpans& spans,
                         ScanLimit& limit);
void ScanPascalComments(const Language&, Document&, TextLine* from, CommentSpans& spans,
                        ScanLimit& limit);
void ScanEiffelComments(const Language&, Document&, TextLine* from, CommentSpans& spans,
                        ScanLimit& limit);

CommentChange CCharacterHook(const Language&, const TextLine& line, int column, char ch);
CommentChange LineCommentCharacterHook(const Language&, const TextLine& line, int column, char ch);
CommentChange FortranCharacterHook(const Language&, const TextLine& line, int column, char ch);
CommentChange PascalCharacterHook(const Language&, const TextLine& line, int column, char ch);
CommentChange EiffelCharacterHook(const Language&, const TextLine& line, int column, char ch);

} // namespace scrib
