/*
 * Converts between RCS archive files and Archive. ImportRcs hands the bytes to an RcsImporter,
 * which reads them token by token through an RcsScanner. It reads the administrative phrases, the
 * delta headers up to "desc", the description and then each delta's log and text, and ends with
 * attachLocks and treeOrder on the complete archive. ExportRcs writes the same sections back from
 * an Archive in treeOrder. Dates go from RCS's UTC form to local archive dates on import and back
 * on export, and delta texts keep their "@"-doubled form both ways.
 */
#include "cms/rcs_file.h"

#include "cms/cms_error.h"
#include "cms/cms_messages.h"
#include "cms/dotted_number.h"

#include <cctype>
#include <ctime>
#include <optional>

namespace scrib::cms {

namespace {

// String stands for a token that starts with "@". Any character other than whitespace, "@", ":" or
// ";" starts a Word.
enum class RcsToken { Word, String, Colon, Semicolon, End };

// RCS's lexical structure: words (numbers and identifiers), "@" strings, ":" and ";".
class RcsScanner {
public:
    RcsScanner(std::string_view text, std::string_view name) : text_(text), name_(name) {}

    // Skips whitespace and classifies the next token by its first character without consuming it.
    RcsToken peek() {
        skipSpace();
        if (position_ >= text_.size())
            return RcsToken::End;
        switch (text_[position_]) {
        case '@':
            return RcsToken::String;
        case ':':
            return RcsToken::Colon;
        case ';':
            return RcsToken::Semicolon;
        default:
            return RcsToken::Word;
        }
    }

    // Reads a word and then puts the position back, so the word is still next; only the leading
    // whitespace stays skipped.
    bool atWord(std::string_view word) {
        if (peek() != RcsToken::Word)
            return false;
        const std::size_t start = position_;
        const bool match = readWord() == word;
        position_ = start;
        return match;
    }

    std::string_view readWord() {
        if (peek() != RcsToken::Word)
            fail("a word is missing");
        const std::size_t start = position_;
        // A word ends at whitespace or at "@", ":" or ";", so "1.2;" gives "1.2" and leaves the
        // ";" next.
        while (position_ < text_.size() && !isSpace(text_[position_]) && text_[position_] != '@' &&
               text_[position_] != ':' && text_[position_] != ';')
            ++position_;
        return text_.substr(start, position_ - start);
    }

    std::optional<std::string_view> optionalWord() {
        if (peek() != RcsToken::Word)
            return std::nullopt;
        return readWord();
    }

    // A string's body, "@" still doubled.
    std::string_view readString() {
        if (peek() != RcsToken::String)
            fail("a string is missing");
        // An "@@" is an escaped "@" and the search goes on; the first single "@" closes the
        // string. Example: "@a@@b@" gives "a@@b".
        const std::size_t start = ++position_;
        for (;;) {
            const std::size_t at = text_.find('@', position_);
            if (at == std::string_view::npos)
                fail("a string is not terminated");
            if (at + 1 < text_.size() && text_[at + 1] == '@') {
                position_ = at + 2;
                continue;
            }
            position_ = at + 1;
            return text_.substr(start, at - start);
        }
    }

    // Consumes one character, so it is meant for the one-character tokens Colon and Semicolon.
    void expect(RcsToken token, const char* what) {
        if (peek() != token)
            fail(what);
        ++position_;
    }
    void expectKeyword(std::string_view keyword) {
        if (!atWord(keyword))
            fail(("\"" + std::string(keyword) + "\" is missing").c_str());
        readWord();
    }

    // Skips the rest of a phrase this conversion does not use ("id word* ;").
    void skipPhrase() {
        // Strings are read whole, so a ";" inside one does not end the phrase. The closing ";" is
        // consumed too, and reaching the end first is an error.
        while (peek() != RcsToken::Semicolon) {
            if (peek() == RcsToken::End)
                fail("a ';' is missing");
            if (peek() == RcsToken::String)
                readString();
            else if (peek() == RcsToken::Colon)
                ++position_;
            else
                readWord();
        }
        ++position_;
    }

    // Every syntax error names the file being converted.
    [[noreturn]] void fail(const char* what) { Fail(Msg::CmsRcsSyntax, name_, what); }

private:
    // Backspace counts as whitespace, along with the usual blanks.
    static bool isSpace(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' ||
               c == '\b';
    }
    void skipSpace() {
        while (position_ < text_.size() && isSpace(text_[position_]))
            ++position_;
    }

    std::string_view text_;
    std::string name_;
    std::size_t position_ = 0;
};

// A name must start with a letter and go on with letters, digits or the listed punctuation. That
// leaves out "$", ",", ".", ":", ";", "@" and spaces, and the empty name is refused.
bool isArchiveIdentifier(std::string_view name) {
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name.front())))
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) &&
            std::string_view("!\"#%&'()*+-/<=>?[\\]^_`{|}~").find(c) == std::string_view::npos)
            return false;
    return true;
}

class RcsImporter {
public:
    // The bytes go into a shared buffer that delta texts are built on. text_ is declared before
    // scanner_, so it is set before the scanner takes a view of it.
    RcsImporter(std::string text, std::string_view name)
        : text_(std::make_shared<const std::string>(std::move(text))), name_(name),
          scanner_(*text_, name) {}

    Archive read() {
        readAdmin();
        // Delta headers run until "desc"; a non-word token here makes expectKeyword fail.
        while (scanner_.peek() == RcsToken::Word && !scanner_.atWord("desc"))
            readDelta();
        scanner_.expectKeyword("desc");
        archive_.description = DecodeAt(scanner_.readString());
        // Every word after the description starts a delta text, and anything but the end after
        // them is an error.
        while (scanner_.peek() == RcsToken::Word)
            readDeltaText();
        if (scanner_.peek() != RcsToken::End)
            scanner_.fail("text follows the last revision");
        // attachLocks and treeOrder run only once all deltas and texts are read.
        archive_.attachLocks();
        archive_.treeOrder();
        return std::move(archive_);
    }

private:
    std::string identifier(std::string_view word) {
        if (!isArchiveIdentifier(word))
            Fail(Msg::CmsRcsBadName, name_, std::string(word));
        return std::string(word);
    }
    // A number with no fields fails. Every other number goes through NormalizeNumber, so headers,
    // texts, branches and names are all kept in one form.
    std::string number(std::string_view word) {
        if (FieldCount(word) == 0)
            scanner_.fail("a revision number is malformed");
        return NormalizeNumber(word);
    }

    // Reads "name:number" pairs up to ";", as in "symbols rel:1.3 beta:1.2.1;"; each name must be
    // an identifier.
    void readPairs(std::vector<NamedNumber>& pairs) {
        while (scanner_.peek() == RcsToken::Word) {
            const std::string name = identifier(scanner_.readWord());
            scanner_.expect(RcsToken::Colon, "a ':' is missing");
            pairs.push_back({name, number(scanner_.readWord())});
        }
        scanner_.expect(RcsToken::Semicolon, "a ';' is missing");
    }

    void readAdmin() {
        // head must come first and may be empty. After it the other phrases may come in any order.
        scanner_.expectKeyword("head");
        if (std::optional<std::string_view> head = scanner_.optionalWord())
            archive_.head = number(*head);
        scanner_.expect(RcsToken::Semicolon, "a ';' is missing after head");
        for (;;) {
            if (scanner_.atWord("branch")) {
                scanner_.readWord();
                if (std::optional<std::string_view> branch = scanner_.optionalWord())
                    archive_.defaultBranch = number(*branch);
                scanner_.expect(RcsToken::Semicolon, "a ';' is missing after branch");
            } else if (scanner_.atWord("access")) {
                scanner_.readWord();
                while (std::optional<std::string_view> user = scanner_.optionalWord())
                    archive_.accessList.push_back(identifier(*user));
                scanner_.expect(RcsToken::Semicolon, "a ';' is missing after access");
            } else if (scanner_.atWord("symbols")) {
                scanner_.readWord();
                readPairs(archive_.revNames);
            } else if (scanner_.atWord("locks")) {
                scanner_.readWord();
                readPairs(archive_.locks);
            } else if (scanner_.atWord("expand")) {
                scanner_.readWord();
                // An expand string of exactly "b" is refused; any other value is skipped with the
                // rest of the phrase.
                if (scanner_.peek() == RcsToken::String && scanner_.readString() == "b")
                    Fail(Msg::CmsRcsSyntax, name_, "binary RCS files cannot be converted");
                scanner_.skipPhrase();
            } else if (scanner_.peek() == RcsToken::Word && !startsDelta()) {
                scanner_.readWord(); // strict, comment, integrity and newer phrases
                scanner_.skipPhrase();
            } else {
                return;
            }
        }
    }

    // A word starts a delta when it is "desc" or has number fields. A copied scanner reads it so
    // the real position does not move. Callers check for a word first, since readWord fails on
    // anything else.
    bool startsDelta() {
        if (scanner_.atWord("desc"))
            return true;
        RcsScanner probe = scanner_;
        return FieldCount(probe.readWord()) > 0;
    }

    void readDelta() {
        Delta delta;
        delta.number = number(scanner_.readWord());
        // Delta numbers need an even count of fields, such as 1.2 or 1.2.1.3.
        if (!IsRevisionNumber(delta.number))
            scanner_.fail("a delta number has an odd number of fields");
        // The phrases date, author, state, branches and next must come in this order. An empty
        // state becomes the empty string.
        scanner_.expectKeyword("date");
        delta.date = localDate(scanner_.readWord());
        scanner_.expect(RcsToken::Semicolon, "a ';' is missing after date");
        scanner_.expectKeyword("author");
        delta.author = identifier(scanner_.readWord());
        scanner_.expect(RcsToken::Semicolon, "a ';' is missing after author");
        scanner_.expectKeyword("state");
        delta.state = "";
        if (std::optional<std::string_view> state = scanner_.optionalWord())
            delta.state = identifier(*state);
        scanner_.expect(RcsToken::Semicolon, "a ';' is missing after state");
        scanner_.expectKeyword("branches");
        while (std::optional<std::string_view> branch = scanner_.optionalWord())
            delta.branches.push_back(number(*branch));
        scanner_.expect(RcsToken::Semicolon, "a ';' is missing after branches");
        scanner_.expectKeyword("next");
        if (std::optional<std::string_view> next = scanner_.optionalWord())
            delta.next = number(*next);
        scanner_.expect(RcsToken::Semicolon, "a ';' is missing after next");
        // commitid and newer phrases, up to the next delta or the description.
        while (scanner_.peek() == RcsToken::Word && !startsDelta()) {
            scanner_.readWord();
            scanner_.skipPhrase();
        }
        // The number is copied before the delta is moved into the archive, so the duplicate
        // message can still name it.
        const std::string numberText = delta.number;
        if (!archive_.addDelta(std::move(delta)))
            Fail(Msg::CmsDuplicateDelta, numberText);
    }

    void readDeltaText() {
        // A text may only follow a header with the same number. Its log comes first, then any
        // phrases are skipped up to "text".
        const std::string revision = number(scanner_.readWord());
        Delta* delta = archive_.findDelta(revision);
        if (!delta)
            Fail(Msg::CmsNoDeltaForRevision, revision);
        scanner_.expectKeyword("log");
        delta->log = DecodeAt(scanner_.readString());
        while (scanner_.peek() == RcsToken::Word && !scanner_.atWord("text")) {
            scanner_.readWord();
            scanner_.skipPhrase();
        }
        scanner_.expectKeyword("text");
        // The text is kept in its "@"-doubled form, together with the shared buffer it lies in.
        delta->text = EncodedText(text_, scanner_.readString(), false);
        delta->hasText = true;
    }

    // RCS dates are UTC, with two-digit years before 2000.
    std::string localDate(std::string_view rcsDate) {
        std::optional<ArchiveDate> date = ParseArchiveDate(rcsDate);
        if (!date)
            scanner_.fail("a date is malformed");
        // Years below 100 are two-digit RCS years, so 99.01.02.03.04.05 becomes 1999.
        if (date->year < 100)
            date->year += 1900;
        std::tm utc{};
        utc.tm_year = date->year - 1900;
        utc.tm_mon = date->month - 1;
        utc.tm_mday = date->day;
        utc.tm_hour = date->hour;
        utc.tm_min = date->minute;
        utc.tm_sec = date->second;
        // timegm reads the fields as UTC, and the result is turned into a local archive date.
        return FormatArchiveDate(LocalArchiveDate(::timegm(&utc)));
    }

    std::shared_ptr<const std::string> text_;
    std::string name_;
    RcsScanner scanner_;
    Archive archive_;
};

// The reverse of localDate: the date becomes a time through ArchiveDateTime and is printed in UTC.
// A date that cannot be parsed is written unchanged.
std::string rcsDate(std::string_view archiveDate) {
    const std::optional<ArchiveDate> date = ParseArchiveDate(archiveDate);
    if (!date)
        return std::string(archiveDate);
    const std::time_t time = ArchiveDateTime(*date);
    std::tm utc{};
    ::gmtime_r(&time, &utc);
    const int year = utc.tm_year + 1900;
    // The width follows the year: 1999 prints as "99", 2005 as "2005".
    return Format("%0*d.%02d.%02d.%02d.%02d.%02d", year < 2000 ? 2 : 4,
                  year < 2000 ? year % 100 : year, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
                  utc.tm_min, utc.tm_sec);
}

std::string rcsString(std::string_view plain) {
    // EncodeAt's form between "@" delimiters, which readString and DecodeAt take apart again.
    return "@" + EncodeAt(plain) + "@";
}

} // namespace

Archive ImportRcs(std::string bytes, std::string_view name) {
    // Taken as it is: RCS gives back the bytes of its strings, carriage returns
    // included, and the archive keeps them (a CR of a text written before the
    // CR LF line end of the archive file is read back as part of the line).
    return RcsImporter(std::move(bytes), name).read();
}

std::string ExportRcs(const Archive& archive) {
    const std::vector<const Delta*> order = archive.treeOrder();
    // Writes head, then branch only when one is set, then access, symbols and locks. The last
    // three are written even when empty, giving "access;".
    std::string out = "head\t" + archive.head + ";\n";
    if (!archive.defaultBranch.empty())
        out += "branch\t" + archive.defaultBranch + ";\n";
    out += "access";
    for (const std::string& user : archive.accessList)
        out += "\n\t" + user;
    out += ";\nsymbols";
    for (const NamedNumber& symbol : archive.revNames)
        out += "\n\t" + symbol.name + ":" + symbol.number;
    out += ";\nlocks";
    for (const NamedNumber& lock : archive.locks)
        out += "\n\t" + lock.name + ":" + lock.number;
    out += ";\n\n";
    // Deleted deltas are left out of both headers and texts, and a delta without text keeps only
    // its header.
    for (const Delta* delta : order) {
        if (delta->deleted)
            continue;
        // Each header gives date, author, state, branches and next, in tree order.
        out += "\n" + delta->number + "\ndate\t" + rcsDate(delta->date) + ";\tauthor " +
               delta->author + ";\tstate " + delta->state + ";\nbranches";
        for (const std::string& branch : delta->branches)
            out += "\n\t" + branch;
        out += ";\nnext\t" + delta->next + ";\n";
    }
    out += "\n\ndesc\n" + rcsString(archive.description) + "\n";
    for (const Delta* delta : order) {
        if (delta->deleted || !delta->hasText)
            continue;
        out += "\n\n" + delta->number + "\nlog\n" + rcsString(delta->log) + "\ntext\n@";
        // The text goes out as encodedLf gives it, between the "@" delimiters.
        out += delta->text.encodedLf();
        out += "@\n";
    }
    return out;
}

} // namespace scrib::cms
