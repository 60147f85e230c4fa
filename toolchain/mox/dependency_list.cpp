/*
 * Turns the make rule that the cross compiler writes for -MM into mox.exe's dependency file.
 * ParseMakeRule splits the rule into prerequisite words, undoing line continuations and make's
 * escapes. DependencyFileText then makes each word a full path, drops the source itself and ends
 * each line with CR LF.
 */
#include "toolchain/mox/dependency_list.h"

namespace toolchain {

std::vector<std::string> ParseMakeRule(std::string_view rule) {
    std::vector<std::string> words;
    std::string word;
    bool afterTarget = false;
    auto endWord = [&] {
        if (!word.empty() && afterTarget)
            words.push_back(word);
        word.clear();
    };
    for (std::size_t i = 0; i < rule.size(); ++i) {
        const char c = rule[i];
        // The break ends the current word, and the whole run of CR and LF after the backslash is
        // skipped.
        if (c == '\\' && i + 1 < rule.size() && (rule[i + 1] == '\n' || rule[i + 1] == '\r')) {
            endWord(); // line continuation
            while (i + 1 < rule.size() && (rule[i + 1] == '\n' || rule[i + 1] == '\r'))
                ++i;
        } else if (c == '\\' && i + 1 < rule.size() && (rule[i + 1] == ' ' || rule[i + 1] == '#')) {
            word += rule[++i];
        } else if (c == '$' && i + 1 < rule.size() && rule[i + 1] == '$') {
            word += '$';
            ++i;
        } else if (c == ':' && !afterTarget &&
                   (i + 1 == rule.size() || rule[i + 1] == ' ' || rule[i + 1] == '\n')) {
            // Only the first colon followed by a space, a line break or the end ends the target,
            // so the colon of C:\dir is followed by a backslash and stays in its word; the target
            // words are cleared and never listed.
            word.clear();
            afterTarget = true;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            endWord();
        } else {
            word += c;
        }
    }
    endWord();
    return words;
}

std::string DependencyFileText(const std::vector<std::string>& prerequisites,
                               const std::filesystem::path& source,
                               const std::filesystem::path& workingDirectory) {
    auto full = [&](const std::filesystem::path& path) {
        return (path.is_absolute() ? path : workingDirectory / path).lexically_normal();
    };
    const std::filesystem::path sourcePath = full(source);
    std::string text;
    for (const std::string& prerequisite : prerequisites) {
        const std::filesystem::path path = full(prerequisite);
        // Both sides are resolved against workingDirectory and normalized, so "./a.c" and "a.c"
        // compare equal and the source is skipped.
        if (path == sourcePath)
            continue;
        text += path.string();
        text += "\r\n";
    }
    return text;
}

} // namespace toolchain
