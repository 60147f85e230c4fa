/*
 * Splits archive text into tokens, using a 256-entry class table and one token of lookahead. peek
 * scans on demand and caches the token; next hands out that cached token. Token texts are views
 * into the scanned text, so they live only as long as it does. Numbers are runs of digits and
 * periods, words start at a letter or identifier character, and strings run between single "@".
 * Any other byte is an error, except a CR before an LF.
 */
#include "cms/archive_scanner.h"

#include "cms/cms_error.h"
#include "cms/cms_messages.h"

#include <array>
#include <cstring>

namespace scrib::cms {

namespace {

enum class CharClass : unsigned char {
    Unknown,
    Digit,
    Letter,
    IdChar,
    Period,
    At,
    Space,
    LineEnd,
    Colon,
    Semicolon
};

constexpr std::array<CharClass, 256> makeClasses() {
    std::array<CharClass, 256> classes{};
    for (int c = '0'; c <= '9'; ++c)
        classes[c] = CharClass::Digit;
    for (int c = 'A'; c <= 'Z'; ++c)
        classes[c] = CharClass::Letter;
    for (int c = 'a'; c <= 'z'; ++c)
        classes[c] = CharClass::Letter;
    // Letters of the single-byte code page above ASCII count as letters, so that
    // names written with them stay usable.
    for (int c = 0xA0; c <= 0xFF; ++c)
        classes[c] = CharClass::Letter;
    // These bytes may appear in identifiers. "$", "," and control bytes other than tab, form feed
    // and LF stay Unknown.
    for (unsigned char c : std::string_view("!\"#%&'()*+-/<=>?[\\]^_`{|}~"))
        classes[c] = CharClass::IdChar;
    classes['.'] = CharClass::Period;
    classes['@'] = CharClass::At;
    classes['\t'] = classes['\f'] = classes[' '] = CharClass::Space;
    classes['\n'] = CharClass::LineEnd;
    classes[':'] = CharClass::Colon;
    classes[';'] = CharClass::Semicolon;
    return classes;
}

constexpr std::array<CharClass, 256> kClasses = makeClasses();

CharClass classOf(char c) {
    return kClasses[static_cast<unsigned char>(c)];
}

bool continuesIdentifier(CharClass c) {
    return c == CharClass::Letter || c == CharClass::Digit || c == CharClass::IdChar;
}

} // namespace

const Token& ArchiveScanner::peek() {
    if (!hasLookahead_) {
        lookahead_ = scan();
        hasLookahead_ = true;
    }
    return lookahead_;
}

Token ArchiveScanner::next() {
    // Returns the cached token by copy and clears the flag, so the following peek scans anew.
    peek();
    hasLookahead_ = false;
    return lookahead_;
}

Token ArchiveScanner::scan() {
    while (position_ < text_.size()) {
        const char c = text_[position_];
        switch (classOf(c)) {
        case CharClass::Space:
        case CharClass::LineEnd:
            ++position_;
            continue;
        case CharClass::Digit:
        case CharClass::Period: {
            const std::size_t start = position_;
            while (position_ < text_.size() && (classOf(text_[position_]) == CharClass::Digit ||
                                                classOf(text_[position_]) == CharClass::Period))
                ++position_;
            return {TokenKind::Number, text_.substr(start, position_ - start)};
        }
        case CharClass::Letter:
            return {TokenKind::Identifier, scanWord()};
        case CharClass::IdChar:
            // A word starting with an identifier character is still scanned, but flagged badStart
            // for the reader to reject.
            return {TokenKind::Identifier, scanWord(), true};
        case CharClass::At:
            return {TokenKind::String, scanString()};
        case CharClass::Colon:
            ++position_;
            return {TokenKind::Colon, text_.substr(position_ - 1, 1)};
        case CharClass::Semicolon:
            ++position_;
            return {TokenKind::Semicolon, text_.substr(position_ - 1, 1)};
        case CharClass::Unknown:
            // A CR before a LF is part of a text file's line end.
            if (atCrLf()) {
                ++position_;
                continue;
            }
            Fail(Msg::CmsUnknownCharacter, c);
        }
    }
    return {TokenKind::End, {}};
}

std::string_view ArchiveScanner::scanWord() {
    const std::size_t start = position_++;
    while (position_ < text_.size()) {
        const CharClass c = classOf(text_[position_]);
        // A period, "@", space, line end, colon or semicolon ends a word without error. For
        // example, "a.b" scans as the word "a", the number "." and the word "b".
        if (continuesIdentifier(c)) {
            ++position_;
            continue;
        }
        // An Unknown byte inside a word fails, and the message names the word read so far. A CR
        // before LF just ends the word.
        if (c == CharClass::Unknown && !atCrLf())
            Fail(Msg::CmsInvalidIdentifierChar, text_[position_],
                 std::string(text_.substr(start, position_ - start)));
        break;
    }
    return text_.substr(start, position_ - start);
}

std::string_view ArchiveScanner::scanString() {
    const std::size_t start = ++position_;
    for (;;) {
        // memchr jumps to the next "@". A "@@" pair belongs to the body and is stepped over, so
        // "@a@@b@" yields the body "a@@b".
        const void* at = std::memchr(text_.data() + position_, '@', text_.size() - position_);
        // Reaching the end with no closing "@" fails.
        if (!at)
            Fail(Msg::CmsUnexpectedEof);
        position_ = static_cast<std::size_t>(static_cast<const char*>(at) - text_.data());
        if (position_ + 1 < text_.size() && text_[position_ + 1] == '@') {
            position_ += 2;
            continue;
        }
        const std::string_view body = text_.substr(start, position_ - start);
        // Steps past the closing delimiter, which is not part of the body.
        ++position_;
        return body;
    }
}

} // namespace scrib::cms
