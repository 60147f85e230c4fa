/*
 * Writes and reads the IDE-key groups of utilities, languages, keyboard templates and accelerators
 * in the open key. Each group is a count value followed by entries numbered from 1. A WriteGroup
 * writes the count first and returns false at the first failed write; values already written stay
 * in place. A ReadGroup clears its vector and takes a missing count as 0. It ends the list at the
 * first entry whose leading value is missing or damaged, keeping the entries read before it.
 * Accelerators use the generic numbered list; the other three spread each entry over several named
 * values.
 */
#include "project/settings/settings_lists.h"

namespace scrib {

namespace {

// Template texts: 21 characters of three digits each per value.
constexpr std::size_t kDigitsPerTextLine = 63;

// A missing value yields empty text, so a missing optional field never ends the list; only the
// leading value of each entry decides that.
std::string readText(const std::string& valueName) {
    std::string text;
    ReadSetting(valueName, text);
    return text;
}

} // namespace

// Entry n is spread over five values; the second utility, for example, writes Util2Nickname,
// Util2Progname, Util2ProgArgs, Util2StartDir and Util2ID.
bool WriteGroup(const std::vector<Utility>& utilities) {
    if (!WriteIntSetting("NumberOfUtilities", static_cast<long>(utilities.size())))
        return false;
    int n = 0;
    for (const Utility& utility : utilities) {
        ++n;
        if (!WriteSetting(NumberedName("Util", n, "Nickname"), utility.nickname) ||
            !WriteSetting(NumberedName("Util", n, "Progname"), utility.program) ||
            !WriteSetting(NumberedName("Util", n, "ProgArgs"), utility.arguments) ||
            !WriteSetting(NumberedName("Util", n, "StartDir"), utility.startDirectory) ||
            !WriteIntSetting(NumberedName("Util", n, "ID"), utility.id))
            return false;
    }
    return true;
}

void ReadGroup(std::vector<Utility>& utilities) {
    utilities.clear();
    const int count = ReadIntSetting("NumberOfUtilities", 0);
    for (int n = 1; n <= count; ++n) {
        Utility utility;
        // The nickname alone decides whether entry n exists; without it, reading stops even if the
        // count promises more entries.
        if (!ReadSetting(NumberedName("Util", n, "Nickname"), utility.nickname))
            break;
        utility.nickname.resize(std::min(utility.nickname.size(), Utility::kNicknameLimit));
        utility.program = readText(NumberedName("Util", n, "Progname"));
        utility.arguments = readText(NumberedName("Util", n, "ProgArgs"));
        utility.startDirectory = readText(NumberedName("Util", n, "StartDir"));
        // An entry without a stored ID gets consecutive ids from kFirstCommandId; the third
        // utility, for example, gets kFirstCommandId + 2.
        utility.id =
            ReadIntSetting(NumberedName("Util", n, "ID"), Utility::kFirstCommandId + n - 1);
        utilities.push_back(std::move(utility));
    }
}

bool WriteGroup(const std::vector<StoredLanguage>& languages) {
    if (!WriteIntSetting("Languages", static_cast<long>(languages.size())))
        return false;
    int n = 0;
    for (const StoredLanguage& language : languages) {
        const std::string prefix = NumberedName("Language", ++n);
        if (!WriteSetting(prefix, language.name) ||
            !WriteSetting(prefix + "Extension", language.extensions) ||
            !WriteSetting(prefix + "StartFunction", language.startFunction) ||
            !WriteSetting(prefix + "EndFunction", language.endFunction) ||
            !WriteSetting(prefix + "CommentChar", language.commentChars) ||
            !WriteSetting(prefix + "StringChars", language.stringChars))
            return false;
        // An empty icon deletes Language<n>Icon instead of writing empty text, so an icon left at
        // this position by an earlier save is not read back as this language's.
        if (language.icon.empty())
            RemoveSetting(prefix + "Icon");
        else if (!WriteSetting(prefix + "Icon", language.icon))
            return false;
        // KeywordCount stores the number of keywords, not the number of Keywords values; the
        // reader derives the value count from it.
        if (!WriteIntSetting(prefix + "Flags", language.flags) ||
            !WriteIntSetting(prefix + "Code", language.code) ||
            !WriteIntSetting(prefix + "KeywordCount", static_cast<long>(language.keywords.size())))
            return false;
        int group = 0;
        for (const std::string& keywords : KeywordGroups(language.keywords))
            if (!WriteSetting(NumberedName(prefix + "Keywords", ++group), keywords))
                return false;
    }
    return true;
}

void ReadGroup(std::vector<StoredLanguage>& languages) {
    languages.clear();
    const int count = ReadIntSetting("Languages", 0);
    for (int n = 1; n <= count; ++n) {
        const std::string prefix = NumberedName("Language", n);
        StoredLanguage language;
        if (!ReadSetting(prefix, language.name))
            break;
        language.extensions = readText(prefix + "Extension");
        language.startFunction = readText(prefix + "StartFunction");
        language.endFunction = readText(prefix + "EndFunction");
        language.commentChars = readText(prefix + "CommentChar");
        language.stringChars = readText(prefix + "StringChars");
        language.icon = readText(prefix + "Icon");
        language.flags = ReadIntSetting(prefix + "Flags", 1);
        language.code = ReadIntSetting(prefix + "Code", 0);
        const int keywordCount = std::max(ReadIntSetting(prefix + "KeywordCount", 0), 0);
        // This gives one group more than needed at exact multiples. 14 keywords were written as
        // Keywords1 and Keywords2, but 14 / 7 + 1 gives 3, so a Keywords3 left by an earlier save
        // may be read; the size check below keeps only keywordCount words.
        const int groups = keywordCount / static_cast<int>(kKeywordsPerValue) + 1;
        std::string text;
        for (int group = 1; group <= groups; ++group) {
            if (!ReadSetting(NumberedName(prefix + "Keywords", group), text) || text.empty())
                break;
            for (std::string& word : SplitWords(text))
                if (language.keywords.size() < static_cast<std::size_t>(keywordCount))
                    language.keywords.push_back(std::move(word));
        }
        languages.push_back(std::move(language));
    }
}

bool WriteGroup(const std::vector<KeyboardTemplate>& templates) {
    if (!WriteIntSetting("Macros", static_cast<long>(templates.size())))
        return false;
    int n = 0;
    for (const KeyboardTemplate& keyboardTemplate : templates) {
        // The text is stored as three digits per byte in lines of 63 digits numbered from 0, and
        // Length keeps the byte count. A 30-byte text gives 90 digits: Macro1TextLine0 holds 63
        // and Macro1TextLine1 holds 27.
        const std::string prefix = NumberedName("Macro", ++n);
        if (!WriteSetting(prefix + "Code", keyboardTemplate.letter) ||
            !WriteIntSetting(prefix + "Position", keyboardTemplate.position) ||
            !WriteIntSetting(prefix + "Length", static_cast<long>(keyboardTemplate.text.size())))
            return false;
        int line = 0;
        for (const std::string& digits :
             SplitIntoParts(EncodeCharacterCodes(keyboardTemplate.text), kDigitsPerTextLine))
            if (!WriteSetting(NumberedName(prefix + "TextLine", line++), digits))
                return false;
    }
    return true;
}

void ReadGroup(std::vector<KeyboardTemplate>& templates) {
    templates.clear();
    const int count = ReadIntSetting("Macros", 0);
    for (int n = 1; n <= count; ++n) {
        const std::string prefix = NumberedName("Macro", n);
        KeyboardTemplate keyboardTemplate;
        const int length = ReadIntSetting(prefix + "Length", 0);
        // A template with no letter or no positive length ends the list, so a saved template with
        // empty text also ends the list on reading.
        if (!ReadSetting(prefix + "Code", keyboardTemplate.letter) || length <= 0)
            break;
        keyboardTemplate.position = ReadIntSetting(prefix + "Position", 0);
        const auto needed = static_cast<std::size_t>(length) * kDigitsPerCharacter;
        std::string digits, line;
        // Lines are read only until the digits cover length bytes, so leftover lines from a longer
        // earlier text stay unread.
        for (int part = 0; digits.size() < needed; ++part) {
            if (!ReadSetting(NumberedName(prefix + "TextLine", part), line) || line.empty())
                break;
            digits += line;
        }
        // Too few digits, or a three-digit code that does not parse or lies outside -128..255,
        // ends the list here.
        auto text = DecodeCharacterCodes(digits, static_cast<std::size_t>(length));
        if (!text)
            break;
        keyboardTemplate.text = std::move(*text);
        templates.push_back(std::move(keyboardTemplate));
    }
}

bool WriteGroup(const std::vector<StoredAccelerator>& accelerators) {
    return WriteList("Accelerators", "Accel", accelerators);
}

// A damaged Accel<n> entry ends the list without a message.
void ReadGroup(std::vector<StoredAccelerator>& accelerators) {
    accelerators = ReadList<StoredAccelerator>("Accelerators", "Accel");
}

} // namespace scrib
