// A language definition: the extensions that select it, its keywords, comment
// and string characters, function patterns and the routines that find its
// comments and functions.
#pragma once

#include "base/memory.h"
#include "editor/language/comment_span.h"
#include "editor/language/keyword_table.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scrib {

class Document;
class Editor;
struct TextLine;

// Bits of Language::flags.
inline constexpr std::uint16_t kLanguageBuiltIn = 0x01;
inline constexpr std::uint16_t kLanguageLineComments = 0x02;
inline constexpr std::uint16_t kLanguageCaseInsensitive = 0x04;

// What an edited character does to a document's comments.
enum class CommentChange {
    None,
    Stale,     // rescan before the next paint
    RescanNow, // rescan at once
};

struct Language;

// Told after each scanned line whether a comment is still open there; a partial
// rescan uses it to stop where the text agrees with the old spans again.
class ScanLimit {
public:
    virtual ~ScanLimit() = default;
    // True to stop after `line`.
    virtual bool stopAfter(const TextLine& /*line*/, bool /*inComment*/) { return false; }
};

// Appends the spans of the lines from `from` to the end of the text, or to where
// the limit stops it.
using CommentScanner = void (*)(const Language&, Document&, TextLine* from, CommentSpans& spans,
                                ScanLimit& limit);
// Told of an inserted or deleted character at (line, column).
using CharacterHook = CommentChange (*)(const Language&, const TextLine& line, int column, char ch);
// Builds the document's function list; true when it found a function.
using FunctionListBuilder = bool (*)(const Language&, Document&);
// The language's part of the Search definition command; 0 when nothing is found.
using DefinitionSearch = int (*)(Editor&, int mode, std::string& word);
// Refreshes the identifiers offered for completion.
using IdentifierRefresh = void (*)(Editor&);

struct Language : GuardedRecord {
    std::string name; // also the key for merging settings
    int code = 0;     // language number in the settings
    // Characters that occur in some keyword ('_' always).
    std::array<bool, 256> keywordChars{};
    std::unique_ptr<KeywordTable> keywords; // none: no keyword colouring
    std::uint16_t flags = 0;
    // First character: the line-comment character; Pascal: the first two open and close.
    std::string commentChars;
    std::string startFunction; // pattern matching a function's first line, or empty
    std::string endFunction;   // pattern matching a function's last line, or empty
    std::string extensions;    // ';'-separated, without dots, compared ignoring case
    std::string stringChars;
    std::optional<std::string> icon; // kept for the settings only

    CommentScanner commentScanner = nullptr;
    CharacterHook characterHook = nullptr;
    FunctionListBuilder functionListBuilder = nullptr;
    DefinitionSearch definitionSearch = nullptr;
    IdentifierRefresh identifierRefresh = nullptr;

    bool caseInsensitive() const { return (flags & kLanguageCaseInsensitive) != 0; }
    bool lineComments() const { return (flags & kLanguageLineComments) != 0; }
    bool isC() const { return name == "C Language"; }
    char commentChar() const { return commentChars.empty() ? '\0' : commentChars[0]; }
    bool hasExtension(std::string_view extension) const;
    // Adds keywords to the table (created when missing) and rebuilds keywordChars.
    void addKeywords(const std::vector<std::string>& words);
    void rebuildKeywordChars();
};

// The languages, newest first: a language added later wins an extension that
// an older one also claims.
class LanguageList {
public:
    // The five built-in languages.
    LanguageList();

    Language* find(std::string_view name) const;
    // The language whose extension list holds the text after the last '.' of `fileName`.
    Language* forFile(std::string_view fileName) const;
    void addFront(std::unique_ptr<Language> language);
    const std::vector<std::unique_ptr<Language>>& all() const { return languages_; }

private:
    std::vector<std::unique_ptr<Language>> languages_;
};

} // namespace scrib

namespace scrib {

// True when the language's keyword table holds the word (lower-cased first for a
// language whose keywords ignore case).
bool IsKeyword(const Language& language, std::string_view word);

} // namespace scrib
