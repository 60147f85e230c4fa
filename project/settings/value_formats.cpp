/*
 * Implements the text forms of settings values. ParseDecimal accepts only a whole 32-bit decimal
 * with optional blanks around it, and it underlies every numeric parse. A field with trailing
 * text, an overflowing number or a '+' sign therefore makes the whole value parse as none. Long
 * texts are split into fixed parts or word groups, and each list entry type has a FormatEntry and
 * a ParseEntry specialisation for its format.
 */
#include "project/settings/value_formats.h"

#include <array>
#include <charconv>
#include <strings.h>

namespace scrib {

namespace {

// Each accelerator field is right-aligned in four characters; index 3, for example, becomes "
// 3".
constexpr std::size_t kAcceleratorFieldWidth = 4;
constexpr int kMaxBreakpointLine = 0xFFFF;

// Only spaces and tabs are trimmed; a text of blanks alone becomes empty.
std::string_view trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The numbers of `text` separated by `separator`; none unless there are exactly N.
template <std::size_t N>
std::optional<std::array<int, N>> parseNumbers(std::string_view text, char separator) {
    std::array<int, N> numbers{};
    for (std::size_t i = 0; i < N; ++i) {
        // Every number but the last ends at the next separator, and the last takes the rest of the
        // text. "1,2,3,4,5" fails because "4,5" is not a number, and "1,2,3" fails because the
        // third number finds no separator.
        const auto end = i + 1 < N ? text.find(separator) : text.size();
        if (end == std::string_view::npos)
            return std::nullopt;
        auto number = ParseDecimal(text.substr(0, end));
        if (!number)
            return std::nullopt;
        numbers[i] = *number;
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return numbers;
}

std::string leftPadded(int number, std::size_t width) {
    std::string text = std::to_string(number);
    if (text.size() < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

} // namespace

std::string NumberedName(std::string_view prefix, int n, std::string_view suffix) {
    std::string name(prefix);
    name += std::to_string(n);
    name += suffix;
    return name;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// std::from_chars rejects leading blanks and a '+', hence the trim. An overflow gives an error,
// and a partial match such as "12a" leaves stop before end; both give none. " -61 " gives -61.
std::optional<std::int32_t> ParseDecimal(std::string_view text) {
    text = trimBlanks(text);
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// Empty text gives no parts; 65 characters with parts of 63 give one part of 63 and one of 2.
std::vector<std::string> SplitIntoParts(std::string_view text, std::size_t partLength) {
    std::vector<std::string> parts;
    for (std::size_t start = 0; start < text.size(); start += partLength)
        parts.emplace_back(text.substr(start, partLength));
    return parts;
}

// Each byte becomes three zero-padded digits: 'A' (65) becomes "065" and byte 200 becomes "200".
std::string EncodeCharacterCodes(std::string_view text) {
    std::string digits;
    digits.reserve(text.size() * kDigitsPerCharacter);
    for (unsigned char c : text) {
        digits += static_cast<char>('0' + c / 100);
        digits += static_cast<char>('0' + c / 10 % 10);
        digits += static_cast<char>('0' + c % 10);
    }
    return digits;
}

std::optional<std::string> DecodeCharacterCodes(std::string_view digits, std::size_t length) {
    // Digits past length characters are ignored, so a longer digit string still decodes.
    if (digits.size() < length * kDigitsPerCharacter)
        return std::nullopt;
    std::string text;
    text.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        // Older versions wrote bytes above 127 as negative codes ("-61").
        auto code = ParseDecimal(digits.substr(i * kDigitsPerCharacter, kDigitsPerCharacter));
        // The unsigned char cast folds codes -128..-1 onto 128..255; -61, for example, becomes
        // 195.
        if (!code || *code < -128 || *code > 255)
            return std::nullopt;
        text += static_cast<char>(static_cast<unsigned char>(*code));
    }
    return text;
}

std::vector<std::string> KeywordGroups(const std::vector<std::string>& keywords) {
    std::vector<std::string> groups;
    for (std::size_t i = 0; i < keywords.size(); ++i) {
        // Every seventh keyword starts a new group; 8 keywords give one value of 7 words and one
        // of 1.
        if (i % kKeywordsPerValue == 0)
            groups.emplace_back();
        else
            groups.back() += ' ';
        groups.back() += keywords[i];
    }
    return groups;
}

std::vector<std::string> SplitWords(std::string_view text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    // A run of blanks separates like one blank, and leading or trailing blanks give no empty
    // words.
    while ((start = text.find_first_not_of(' ', start)) != std::string_view::npos) {
        const auto end = std::min(text.find(' ', start), text.size());
        words.emplace_back(text.substr(start, end - start));
        start = end;
    }
    return words;
}

std::string FormatToolbarRect(const ToolbarRect& rect) {
    return std::to_string(rect.left) + ',' + std::to_string(rect.top) + ',' +
           std::to_string(rect.right) + ',' + std::to_string(rect.bottom);
}

std::optional<ToolbarRect> ParseToolbarRect(std::string_view text) {
    auto numbers = parseNumbers<4>(text, ',');
    if (!numbers)
        return std::nullopt;
    return ToolbarRect{(*numbers)[0], (*numbers)[1], (*numbers)[2], (*numbers)[3]};
}

std::string FormatFramePlacement(const FramePlacement& frame) {
    return std::to_string(frame.left) + ' ' + std::to_string(frame.top) + ' ' +
           std::to_string(frame.width) + ' ' + std::to_string(frame.height);
}

std::optional<FramePlacement> ParseFramePlacement(std::string_view text) {
    // Only the outer blanks are trimmed and the inner separator is a single space, so "1  2 3 4"
    // fails on its empty second field.
    auto numbers = parseNumbers<4>(trimBlanks(text), ' ');
    if (!numbers)
        return std::nullopt;
    return FramePlacement{(*numbers)[0], (*numbers)[1], (*numbers)[2], (*numbers)[3]};
}

std::string FormatEntry(const std::string& text) {
    return text;
}

template <> std::optional<std::string> ParseEntry(std::string_view text) {
    return std::string(text);
}

std::string FormatEntry(const OpenFileEntry& entry) {
    return entry.path + ' ' + std::to_string(entry.caretLine) + ' ' + std::to_string(entry.left) +
           ' ' + std::to_string(entry.top) + ' ' + std::to_string(entry.right) + ' ' +
           std::to_string(entry.bottom);
}

template <> std::optional<OpenFileEntry> ParseEntry(std::string_view text) {
    // The five numbers are the last five words; everything before them is the path.
    std::array<int, 5> numbers{};
    for (std::size_t i = numbers.size(); i-- > 0;) {
        const auto blank = text.rfind(' ');
        if (blank == std::string_view::npos)
            return std::nullopt;
        auto number = ParseDecimal(text.substr(blank + 1));
        if (!number)
            return std::nullopt;
        numbers[i] = *number;
        text = text.substr(0, blank);
    }
    if (text.empty())
        return std::nullopt;
    return OpenFileEntry{std::string(text), numbers[0], numbers[1],
                         numbers[2],        numbers[3], numbers[4]};
}

std::string FormatEntry(const SavedBreakpoint& breakpoint) {
    return breakpoint.fileName + '@' + std::to_string(breakpoint.line);
}

template <> std::optional<SavedBreakpoint> ParseEntry(std::string_view text) {
    // The text is split at the last '@', so a file name may itself contain '@'; an empty name (at
    // 0) fails.
    const auto at = text.rfind('@');
    if (at == std::string_view::npos || at == 0)
        return std::nullopt;
    auto line = ParseDecimal(text.substr(at + 1));
    if (!line || *line < 1 || *line > kMaxBreakpointLine)
        return std::nullopt;
    return SavedBreakpoint{std::string(text.substr(0, at)), *line};
}

std::string FormatEntry(const FileProcessor& processor) {
    return processor.inputFile + '#' + processor.commandLine + '#' + processor.outputFile;
}

template <> std::optional<FileProcessor> ParseEntry(std::string_view text) {
    // The text is split at the first and last '#', so only the command line may hold '#'. A single
    // '#' fails, and each field is cut to kFieldLimit.
    const auto first = text.find('#');
    const auto last = text.rfind('#');
    if (first == std::string_view::npos || first == last)
        return std::nullopt;
    auto field = [](std::string_view part) {
        return std::string(part.substr(0, FileProcessor::kFieldLimit));
    };
    return FileProcessor{field(text.substr(0, first)),
                         field(text.substr(first + 1, last - first - 1)),
                         field(text.substr(last + 1))};
}

std::string FormatEntry(const StoredAccelerator& accelerator) {
    return leftPadded(accelerator.index, kAcceleratorFieldWidth) +
           leftPadded(accelerator.keyCode, kAcceleratorFieldWidth) +
           leftPadded(accelerator.commandId, kAcceleratorFieldWidth) +
           leftPadded(accelerator.modifiers, kAcceleratorFieldWidth);
}

template <> std::optional<StoredAccelerator> ParseEntry(std::string_view text) {
    std::array<int, 4> fields{};
    // Fields are read at fixed offsets 0, 4, 8 and 12; text past 16 characters is ignored and a
    // negative field fails. For example, "   3 112 901   2" gives 3, 112, 901 and 2.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (text.size() < (i + 1) * kAcceleratorFieldWidth)
            return std::nullopt;
        auto field = ParseDecimal(text.substr(i * kAcceleratorFieldWidth, kAcceleratorFieldWidth));
        if (!field || *field < 0)
            return std::nullopt;
        fields[i] = *field;
    }
    return StoredAccelerator{fields[0], fields[1], fields[2], fields[3]};
}

} // namespace scrib
