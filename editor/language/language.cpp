/*
 * Matches languages to files by extension and keeps each language's keywords. A case-insensitive
 * language stores its keywords lower-cased, so IsKeyword lower-cases the word before the lookup,
 * and keywordChars marks each keyword character in both cases. LanguageList keeps the languages
 * newest first, and forFile returns the first one that claims the extension.
 */
#include "editor/language/language.h"

#include "editor/language/builtin_languages.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

namespace scrib {

namespace {

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

} // namespace

bool Language::hasExtension(std::string_view extension) const {
    std::string_view list = extensions;
    while (!list.empty()) {
        // The last entry has no ';', so end becomes the remaining size and remove_prefix empties
        // the list rather than running past it; with "c;H;cpp", "h" matches the second entry
        // because the compare ignores case.
        const std::size_t end = std::min(list.find(';'), list.size());
        const std::string_view entry = list.substr(0, end);
        if (!entry.empty() && entry.size() == extension.size() &&
            ::strncasecmp(entry.data(), extension.data(), entry.size()) == 0)
            return true;
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    return false;
}

void Language::addKeywords(const std::vector<std::string>& words) {
    if (!keywords)
        keywords = std::make_unique<KeywordTable>();
    for (const std::string& word : words)
        keywords->add(caseInsensitive() ? lowerCase(word) : word);
    rebuildKeywordChars();
}

void Language::rebuildKeywordChars() {
    keywordChars.fill(false);
    keywordChars['_'] = true;
    if (!keywords)
        return;
    for (const std::string& word : keywords->words()) {
        for (char c : word) {
            const auto code = static_cast<unsigned char>(c);
            keywordChars[code] = true;
            if (caseInsensitive()) {
                keywordChars[static_cast<unsigned char>(std::tolower(code))] = true;
                keywordChars[static_cast<unsigned char>(std::toupper(code))] = true;
            }
        }
    }
}

bool IsKeyword(const Language& language, std::string_view word) {
    if (!language.keywords)
        return false;
    if (language.caseInsensitive())
        return language.keywords->contains(lowerCase(word));
    return language.keywords->contains(word);
}

LanguageList::LanguageList() {
    // Each is put at the head, as languages from the settings are later.
    for (auto& language : MakeBuiltInLanguages())
        addFront(std::move(language));
}

Language* LanguageList::find(std::string_view name) const {
    for (const auto& language : languages_)
        if (language->name == name)
            return language.get();
    return nullptr;
}

Language* LanguageList::forFile(std::string_view fileName) const {
    // The base name is cut first so that a dot in a directory is ignored: "src.v2/main" yields
    // null and "a.tar.gz" yields "gz".
    const std::size_t slash = fileName.rfind('/');
    const std::string_view base =
        slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = base.rfind('.');
    if (dot == std::string_view::npos)
        return nullptr;
    const std::string_view extension = base.substr(dot + 1);
    for (const auto& language : languages_)
        if (language->hasExtension(extension))
            return language.get();
    return nullptr;
}

void LanguageList::addFront(std::unique_ptr<Language> language) {
    if (language)
        languages_.insert(languages_.begin(), std::move(language));
}

} // namespace scrib
