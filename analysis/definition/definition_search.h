// Search definition (F8): the searches of the C, Assembly and Fortran
// languages (installed as their definitionSearch hooks), showing what they find,
// and the command around them.
//
// The C search, for the word at the caret:
//  1. on an "#include" line: the included file is opened;
//  2. the word is the identifier at the caret (or the nearest one to its left),
//     at most 40 characters; after "." or "->" the name before the operator;
//  3. followed by '(': "switch" shows its cases; another keyword fails; a
//     function of an open document is gone to; "case" and "default" show the
//     cases of the switch around the caret;
//  4. otherwise, in turn: the cross-reference file, the structures, a
//     parameter or local of the function at the caret, the globals;
//  5. last: the cross-reference file, then the first identifier of that name
//     at file level in the document and the files it includes (both kinds of
//     include followed). When that is the caret's own line, "'%s': not found".
#pragma once

#include "analysis/definition/definition_hit.h"

#include <string>
#include <string_view>

namespace scrib {

class Editor;

// The language hooks: 1 when the definition was shown, 0 otherwise; `word`
// holds the word looked for.
int CDefinitionSearch(Editor& editor, int mode, std::string& word);
int AssemblyDefinitionSearch(Editor& editor, int mode, std::string& word);
int FortranDefinitionSearch(Editor& editor, int mode, std::string& word);

// The command: runs the active document's search (or, with a name from
// another window, looks that name up) and reports failure in the output
// window. False when nothing was found.
bool SearchDefinitionCommand(Editor& editor, DefinitionMode mode, const std::string& name = {});

// Opens the hit's file at its line (go-to mode, a hit with a file), else shows
// it in the word's definition window.
void ShowDefinition(Editor& editor, const DefinitionHit& hit, const std::string& word,
                    DefinitionMode mode);

// The identifier at `column` of `line`, or the nearest one to its left; at most
// 40 characters. `start` gets where it begins.
std::string WordAtCaret(std::string_view line, int column, std::size_t* start = nullptr);

} // namespace scrib
