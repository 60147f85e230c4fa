/*
 * Converts between languages and settings records: MergeLanguage applies a stored record to the
 * list, and LanguageRecords turns the list back into records, newest language first.
 */
#include "editor/language/language_records.h"

#include "editor/language/comment_scanners.h"
#include "editor/language/function_list_builders.h"
#include "editor/language/language.h"

namespace scrib {

void MergeLanguage(LanguageList& languages, const LanguageRecord& record) {
    Language* language = languages.find(record.name);
    if (!language) {
        std::unique_ptr<Language> added(new Language);
        if (!added)
            return;
        added->name = record.name;
        // code is set only here, so a record merged into an existing language leaves that
        // language's code unchanged.
        added->code = record.code;
        added->commentScanner = ScanLineComments;
        added->characterHook = LineCommentCharacterHook;
        added->functionListBuilder = BuildPatternFunctionList;
        language = added.get();
        languages.addFront(std::move(added));
    }
    // Each text, the icon and the flags are replaced even when the record's value is empty.
    language->extensions = record.extensions;
    language->commentChars = record.commentChars;
    language->startFunction = record.startFunction;
    language->endFunction = record.endFunction;
    language->stringChars = record.stringChars;
    language->icon = record.icon;
    // Flags are assigned before keywords are added because addKeywords lower-cases words for a
    // case-insensitive language; existing keywords are never removed, and repeats are ignored.
    language->flags = record.flags;
    if (!record.keywords.empty())
        language->addKeywords(record.keywords);
    // Run even without new keywords, since the new flags may turn case insensitivity on or off.
    language->rebuildKeywordChars();
}

std::vector<LanguageRecord> LanguageRecords(const LanguageList& languages) {
    std::vector<LanguageRecord> records;
    for (const auto& language : languages.all()) {
        LanguageRecord record;
        record.name = language->name;
        record.code = language->code;
        record.extensions = language->extensions;
        record.startFunction = language->startFunction;
        record.endFunction = language->endFunction;
        record.commentChars = language->commentChars;
        record.stringChars = language->stringChars;
        record.icon = language->icon;
        record.flags = language->flags;
        if (language->keywords)
            record.keywords = language->keywords->words();
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace scrib
