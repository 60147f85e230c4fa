// The cross-reference file of a document: "<make directory>/<file name>.xrf"
// of the current project, written by symgen.exe of the compiler root when it is
// missing or older than the document, then searched for a name.
#pragma once

#include "analysis/definition/definition_hit.h"

#include <optional>
#include <string>
#include <string_view>

namespace scrib {

class Document;
struct Project;

// The file's path; none without a current project with a make directory.
std::optional<std::string> CrossReferencePath(const Project& project, std::string_view document);

// Runs symgen.exe for the document when its file is missing or older than the
// document; "Errors during compilation" when symgen fails. Returns the file's
// text, or none when there is no usable file.
std::optional<std::string> UpToDateCrossReference(const Project& project,
                                                  const std::string& compilerRoot,
                                                  const Document& document);

// The definition of `name` in a cross-reference file's text: the source
// file's lines from the entry's line through its last line (a preprocessor
// line alone, with its continuation lines), each cut at 511 characters.
std::optional<DefinitionHit> CrossReferenceHit(const std::string& fileText, std::string_view name);

} // namespace scrib
