#include "project/makefile/makefile_words.h"

#include <cassert>
#include <cstdio>

namespace scrib {

namespace {

bool isAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isHighByte(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}

// Characters the shell takes literally anywhere in a word.
bool isShellPlain(char c) {
    return isAsciiAlnum(c) || isHighByte(c) ||
           std::string_view("_-./+,@%:").find(c) != std::string_view::npos;
}

// A relative name starting with '-' would be read as an option.
std::string withoutLeadingDash(std::string_view name) {
    std::string text = name.starts_with('-') ? "./" : "";
    return text.append(name);
}

enum class Place { Target, Prerequisite, ListEntry };

// Make splits words at blanks, ends rule lines at ';' and '#', separates targets
// at ':' and order-only prerequisites at '|', expands wildcards and '$', and
// takes a target with '%' for a pattern. A backslash keeps each from its meaning;
// where a rule line is split at ';' both before and after it is expanded, the
// backslash that survives the first pass must itself be kept.
std::string makeWord(std::string_view name, Place place) {
    assert(MakefileCanName(name));
    std::string word;
    for (char c : withoutLeadingDash(name)) {
        switch (c) {
        case '$':
            word += "$$";
            continue;
        case ' ':
        case '#':
        case ':':
        case '*':
        case '?':
        case '[':
            word += '\\';
            break;
        case ';':
            word += place == Place::ListEntry ? "\\" : "\\\\\\";
            break;
        case '%':
            if (place == Place::Target)
                word += '\\';
            break;
        case '|':
            if (place != Place::Target)
                word += '\\';
            break;
        default:
            break;
        }
        word += c;
    }
    return word;
}

std::string doubledDollars(std::string_view text) {
    std::string result;
    for (char c : text) {
        if (c == '$')
            result += '$';
        result += c;
    }
    return result;
}

} // namespace

bool MakefileCanName(std::string_view name) {
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '\\' || c == '=')
            return false;
    }
    return true;
}

std::string MakeTarget(std::string_view name) {
    return makeWord(name, Place::Target);
}

std::string MakePrerequisite(std::string_view name) {
    return makeWord(name, Place::Prerequisite);
}

std::string MakeListEntry(std::string_view name) {
    return makeWord(name, Place::ListEntry);
}

std::string RecipeWord(std::string_view name) {
    return RecipeOption(withoutLeadingDash(name));
}

std::string RecipeOption(std::string_view text) {
    assert(MakefileCanName(text));
    bool plain = !text.empty();
    for (char c : text)
        plain = plain && isShellPlain(c);
    if (plain)
        return std::string(text);
    // Inside single quotes the shell takes every character literally but the
    // quote itself, which closes, is written escaped, and opens again.
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return doubledDollars(quoted);
}

std::string InAssignment(std::string_view recipeText) {
    std::string text;
    for (char c : recipeText) {
        if (c == '#')
            text += '\\';
        text += c;
    }
    return text;
}

std::string MakeVariableName(std::string_view text) {
    std::string name;
    for (char c : text) {
        if (c >= 'a' && c <= 'z') {
            name += static_cast<char>(c - 'a' + 'A');
        } else if (c == '.') {
            name += '_';
        } else if (isAsciiAlnum(c) || isHighByte(c) ||
                   std::string_view("_-+,@").find(c) != std::string_view::npos) {
            name += c;
        } else {
            char code[4];
            std::snprintf(code, sizeof code, "x%02x", static_cast<unsigned char>(c));
            name += code;
        }
    }
    return name;
}

} // namespace scrib
