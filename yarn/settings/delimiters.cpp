/*
 * Turns a delimiter description string into the pair table the LEdit control takes, and picks
 * which of the two description strings a file gets from its extension.
 */
#include "yarn/settings/delimiters.h"

#include "yarn/settings/syntax_coloring.h"

namespace yarn {

std::vector<ledit::DelimiterPair> BuildDelimiterTable(std::string_view description) {
    std::vector<ledit::DelimiterPair> pairs;
    auto byte = [](char c) { return static_cast<std::uint8_t>(c); };
    std::size_t at = 0;
    while (at < description.size() && pairs.size() < kMaxDelimiterPairs) {
        const char code = description[at++];
        // Only codes '1' to '4' take operands: '2' reads two bytes, and '1', '3' and '4' read one.
        // Any other code, '0' included, counts as having none here.
        const std::size_t operands = code == '2' ? 2 : (code >= '1' && code <= '4') ? 1 : 0;
        if (code == '0') {
            pairs.push_back({1, 1});
            continue;
        }
        // An unknown code, or one whose operands would run past the end, adds nothing and does not
        // advance `at`. A trailing "2X", for example, is dropped, and the loop ends.
        if (operands == 0 || at + operands > description.size())
            continue;
        const std::uint8_t first = byte(description[at]);
        switch (code) {
        case '1':
            pairs.push_back({first, 0});
            break;
        case '2':
            pairs.push_back({first, byte(description[at + 1])});
            break;
        default:
            // Codes '3' and '4' keep their digit's value as the second byte.
            pairs.push_back({first, static_cast<std::uint8_t>(code - '0')});
            break;
        }
        at += operands;
    }
    return pairs;
}

std::string_view DelimiterDescriptionFor(std::string_view path) {
    const std::string extension = FileExtension(path);
    const bool cLike = extension.starts_with(".c") || extension.starts_with(".h");
    return cLike ? kCDelimiters : kEiffelDelimiters;
}

} // namespace yarn
