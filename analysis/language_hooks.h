// Installs the analysis routines in the built-in languages: the definition
// searches of C, Assembly and Fortran, and C's identifier refresh (the globals
// scan of the active document) and completion (structure members after "."
// and "->", else the names of the document and the files it includes).
#pragma once

namespace scrib {

class LanguageList;

void InstallAnalysisHooks(LanguageList& languages);
// Takes them out again (the session they use goes away).
void RemoveAnalysisHooks(LanguageList& languages);

} // namespace scrib
