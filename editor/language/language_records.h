// Languages as plain records, for the settings store: merging stored languages
// into the list (a stored one changes the language of its name or adds a new
// one) and listing the languages to store them back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace scrib {

class LanguageList;

struct LanguageRecord {
    std::string name;
    int code = 0;
    std::string extensions;
    std::string startFunction;
    std::string endFunction;
    std::string commentChars;
    std::string stringChars;
    std::optional<std::string> icon;
    std::uint16_t flags = 1;
    std::vector<std::string> keywords;
};

// The language named exactly `record.name` takes the record's texts, flags and
// icon, and gains its keywords. A name not in the list becomes a new language at
// the head of the list, with the line-comment scanner and hook and the pattern
// function-list builder.
void MergeLanguage(LanguageList& languages, const LanguageRecord& record);
// Every language in list order, with all its keywords.
std::vector<LanguageRecord> LanguageRecords(const LanguageList& languages);

} // namespace scrib
