// Case folding of ASCII text: file names, extensions and titles, which the
// system shows and compares in lower case whatever the locale.
//
// Cost: one pass over the text. Bytes outside A-Z pass unchanged, so UTF-8
// and code-page text keep their meaning.
#pragma once

#include <string>

namespace scrib {

inline std::string AsciiLowerCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

} // namespace scrib
