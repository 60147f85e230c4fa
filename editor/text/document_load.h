// Reading files into documents: load, open into the active document, insert a
// file at the caret, reload, and the check for files changed on disk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace scrib {

class Document;
class Editor;

enum class LoadResult {
    Read = 0,      // every line read
    NotOpened = 1, // no such file, or it cannot be opened: the document stays empty
    ReadError = 3, // the lines read before the error stay
    NoMemory = 4,  // the lines read before memory ran out stay
};

// Replaces the document's text with the file's lines. Lines longer than 497
// characters are cut (and reported, leaving Damaged set).
LoadResult LoadDocument(Editor& editor, std::string_view path, Document& document);
// Loads `path` into the active document under that name, chooses its language and
// puts every view of it at the start. False when the file could not be opened or read.
bool OpenIntoActiveDocument(Editor& editor, std::string_view path);
// Loads an autosaved copy into the active document, which keeps its name and
// file time: the copy's first line (its header) is dropped, the rest is the text,
// and the document is Modified. False when the copy could not be read.
bool RestoreCopyIntoActiveDocument(Editor& editor, std::string_view copyPath);
// Inserts the file's lines before the line after the caret and marks them as a
// block. False when the file could not be read.
bool InsertFile(Editor& editor, std::string_view path);
// Asks, then reads the active document's file again, keeping the caret's line
// and column where the new text allows.
void ReloadActiveDocument(Editor& editor);
// Asks once per change about every document whose file changed on disk; returns
// how many changed.
int CheckFilesChangedOnDisk(Editor& editor);

// Modification time of a file in nanoseconds; 0 when it does not exist.
std::int64_t FileTime(const std::string& path);

} // namespace scrib
