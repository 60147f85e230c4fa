/*
 * Defines where autosaved copies live, how they are named, and how they are written and read back.
 * WriteAutosaveCopy writes a header line and then every document line, each followed by CR LF.
 * ReadAutosaveHeader reads back only that first line, splitting the name from the date at the last
 * blank. The date text has no blanks, so a document name holding blanks still parses.
 */
#include "frame/autosave/autosave_copy.h"

#include "base/replacing_file_writer.h"
#include "editor/text/document.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace scrib {

namespace {

constexpr std::string_view kHeaderWord = "Autosaved ";

// A xor-then-multiply hash over the bytes of the text, wrapping modulo 2^32; only the full name is
// hashed, so equal base names in different directories give different suffixes.
std::uint32_t fnv1a(const std::string& text) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char ch : text) {
        hash ^= ch;
        hash *= 16777619u;
    }
    return hash;
}

} // namespace

// XDG_DATA_HOME counts only when it is an absolute path; an empty or relative value falls back to
// HOME, and an unset HOME leaves an empty prefix.
std::string AutosaveDirectory() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return std::string(data) + "/scrib/autosave";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share/scrib/autosave";
}

std::string AutosaveCopyName(const std::string& documentName) {
    const std::size_t slash = documentName.rfind('/');
    std::string base = documentName.substr(slash == std::string::npos ? 0 : slash + 1);
    std::ranges::transform(base, base.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    // Room for the dot, eight hex digits and the terminating NUL; for example "/src/Main.c"
    // becomes "main.c." followed by eight hex digits.
    char hash[16];
    std::snprintf(hash, sizeof hash, ".%08x", fnv1a(documentName));
    return base + hash;
}

std::string AutosaveHeader(const std::string& documentName, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    // Fields are dot-separated and unpadded, with the month counted from 1 and the full year; the
    // date never holds a blank, which ReadAutosaveHeader relies on.
    char date[64];
    std::snprintf(date, sizeof date, "%d.%d.%d.%d.%d.%d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return std::string(kHeaderWord) + documentName + " " + date;
}

bool WriteAutosaveCopy(const Document& document, const std::string& path, std::time_t when) {
    ReplacingFileWriter writer;
    if (!writer.open(path))
        return false;
    std::string text = AutosaveHeader(document.name, when) + "\r\n";
    // Walks the document's linked lines up to the sentinel, so an empty document yields only the
    // header line.
    for (const TextLine* line = document.firstLine(); line != document.sentinel;
         line = line->next) {
        text += line->view();
        text += "\r\n";
    }
    // Short-circuit: commit runs only after a successful write.
    return writer.write(text) && writer.commit();
}

std::optional<AutosavedCopy> ReadAutosaveHeader(const std::string& path) {
    // Binary mode keeps the CR of the CR LF ending, so it is stripped below.
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line))
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (!line.starts_with(kHeaderWord))
        return std::nullopt;
    const std::string rest = line.substr(kHeaderWord.size());
    // Example: a rest of "my notes.txt D" gives the name "my notes.txt" and the date "D"; a blank
    // at index 0 would mean an empty name and is rejected.
    const std::size_t blank = rest.rfind(' ');
    if (blank == std::string::npos || blank == 0)
        return std::nullopt;
    return AutosavedCopy{path, rest.substr(0, blank), rest.substr(blank + 1)};
}

} // namespace scrib
