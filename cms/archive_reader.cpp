/*
 * Parses an archive's bytes into an Archive, reading over ArchiveScanner with one token of
 * lookahead. read runs the sections in file order (header, deltas, description, texts), then
 * attaches locks. It then walks the tree once, so dangling references and loops fail at read time.
 * Each broken rule throws CmsError with its own message. Delta texts are not copied: each keeps a
 * view into the bytes and shares their storage, a string or a mapped file, so the Archive outlives
 * both the reader and the buffer.
 */
#include "cms/archive_reader.h"

#include "cms/archive_scanner.h"
#include "cms/cms_error.h"
#include "cms/cms_messages.h"
#include "cms/dotted_number.h"
#include "cms/text_file.h"

namespace scrib::cms {

namespace {

// Longest comment leader kept; a longer one is cut, not rejected.
constexpr std::size_t kCommentLeaderLimit = 20;

class ArchiveReader {
public:
    // The scanner starts just after the signature line. Its position is 0 only when signatureSize
    // found no signature.
    ArchiveReader(TextStorage storage, std::string_view text, std::string_view name)
        : storage_(std::move(storage)), name_(name), scanner_(text, signatureSize(text)) {}

    Archive read() {
        if (scanner_.position() == 0)
            Fail(Msg::CmsBadSignature, name_);
        readHeader();
        readDeltas();
        readDescription();
        readTexts();
        archive_.attachLocks();
        archive_.treeOrder(); // checks that every reference resolves and nothing loops
        // Moves the archive out, so each reader can serve one read.
        return std::move(archive_);
    }

private:
    // The length of the signature line (LF or CR LF) at the start of `text`; 0 when absent.
    static std::size_t signatureSize(std::string_view text) {
        // Compares the signature without its LF, so both LF and CR LF endings are accepted. Any
        // other ending gives 0.
        const std::string_view line = kArchiveSignature.substr(0, kArchiveSignature.size() - 1);
        if (text.substr(0, line.size()) != line)
            return 0;
        if (text.substr(line.size(), 1) == "\n")
            return line.size() + 1;
        return text.substr(line.size(), 2) == "\r\n" ? line.size() + 2 : 0;
    }

    // Logs and descriptions: "@" undoubled, line ends made LF.
    static std::string plainText(std::string_view encoded) { return DecodeAt(FromCrLf(encoded)); }

    bool atKeyword(std::string_view keyword) {
        const Token& token = scanner_.peek();
        return token.kind == TokenKind::Identifier && token.text == keyword;
    }
    bool atKind(TokenKind kind) { return scanner_.peek().kind == kind; }

    void expectKeyword(std::string_view keyword, MessageId missing) {
        if (!atKeyword(keyword))
            Fail(missing);
        scanner_.next();
    }
    void expectSemicolon(MessageId missing) {
        if (!atKind(TokenKind::Semicolon))
            Fail(missing);
        scanner_.next();
    }
    void expectSemicolonAfter(std::string_view keyword) {
        if (!atKind(TokenKind::Semicolon))
            Fail(Msg::CmsMissingSemicolonAfter, std::string(keyword));
        scanner_.next();
    }

    // An identifier when one follows; a word that does not start with a letter is an error.
    std::optional<std::string> optionalIdentifier() {
        const Token& token = scanner_.peek();
        if (token.kind != TokenKind::Identifier)
            return std::nullopt;
        // badStart marks a word that began with an identifier character other than a letter. Such
        // a word is an error, not the end of a list.
        if (token.badStart)
            Fail(Msg::CmsIdentifierStart, std::string(token.text));
        return std::string(scanner_.next().text);
    }
    std::optional<std::string> optionalNumber() {
        if (!atKind(TokenKind::Number))
            return std::nullopt;
        // Numbers come back in NormalizeNumber's form, so later lookups compare normalized
        // numbers.
        return NormalizeNumber(scanner_.next().text);
    }
    std::string_view string(MessageId missing) {
        if (!atKind(TokenKind::String))
            Fail(missing);
        return scanner_.next().text;
    }

    void readHeader() {
        expectKeyword("Head", Msg::CmsMissingHead);
        // Head may be absent. When given, it must pass IsRevisionNumber.
        if (std::optional<std::string> head = optionalNumber()) {
            if (!IsRevisionNumber(*head))
                Fail(Msg::CmsHeadNeedsDelta);
            archive_.head = *head;
        }
        expectSemicolon(Msg::CmsMissingSemicolonHead);

        if (atKeyword("Branch")) {
            scanner_.next();
            // A Branch keyword without a number leaves the default branch empty.
            archive_.defaultBranch = optionalNumber().value_or("");
            expectSemicolon(Msg::CmsMissingSemicolonBranch);
        }

        expectKeyword("Access", Msg::CmsMissingAccess);
        while (std::optional<std::string> user = optionalIdentifier())
            archive_.accessList.push_back(*user);
        expectSemicolon(Msg::CmsMissingSemicolonAccess);

        expectKeyword("RevNames", Msg::CmsMissingSymbols);
        // Msg::None skips the revision check, so a symbolic name may point at any non-empty
        // number. Locks below must name revisions.
        readPairs(archive_.revNames, Msg::CmsMissingColonSymbol, Msg::CmsMissingNumberSymbol,
                  Msg::None);
        expectSemicolon(Msg::CmsMissingSemicolonSymbols);

        expectKeyword("Locks", Msg::CmsMissingLocks);
        readPairs(archive_.locks, Msg::CmsMissingColonLock, Msg::CmsMissingNumberLock,
                  Msg::CmsLockNeedsDelta);
        expectSemicolon(Msg::CmsMissingSemicolonLocks);

        if (atKeyword("Comment")) {
            scanner_.next();
            if (!atKind(TokenKind::String))
                Fail(Msg::CmsMissingSemicolonAfter, "Comment");
            // The leader has "@" undoubled and LF line ends, then is cut to 20 bytes.
            archive_.commentLeader = plainText(scanner_.next().text).substr(0, kCommentLeaderLimit);
            expectSemicolonAfter("Comment");
        }

        // Reset before its optional field, so an archive without CmsVersion reads as version 0
        // whatever the default is.
        archive_.version = 0;
        if (atKeyword("CmsVersion")) {
            scanner_.next();
            archive_.version = smallNumber(optionalNumber());
            expectSemicolonAfter("CmsVersion");
        }
        archive_.binary = 0;
        // Binary is read only from version 2 on. In an older archive the word is left unread, and
        // readDescription then fails with CmsMissingDescription.
        if (archive_.version > 1 && atKeyword("Binary")) {
            scanner_.next();
            archive_.binary = smallNumber(optionalNumber()) != 0 ? 1 : 0;
            expectSemicolonAfter("Binary");
        }
    }

    static int smallNumber(const std::optional<std::string>& number) {
        // Anything but one field of at most six characters reads as 0. The length limit keeps a
        // run of digits within int, so "1234567" gives 0.
        if (!number || FieldCount(*number) != 1 || number->size() > 6)
            return 0;
        return std::stoi(*number);
    }

    void readPairs(std::vector<NamedNumber>& pairs, MessageId missingColon, MessageId missingNumber,
                   MessageId needsDelta) {
        // Reads name:number pairs until no identifier follows, so the list may be empty.
        while (std::optional<std::string> name = optionalIdentifier()) {
            if (!atKind(TokenKind::Colon))
                Fail(missingColon);
            scanner_.next();
            std::optional<std::string> number = optionalNumber();
            // A missing number and a number in which FieldCount finds no field both fail with
            // missingNumber.
            if (!number || FieldCount(*number) == 0)
                Fail(missingNumber);
            if (needsDelta != Msg::None && !IsRevisionNumber(*number))
                Fail(needsDelta);
            pairs.push_back({*name, *number});
        }
    }

    void readDeltas() {
        while (atKind(TokenKind::Number)) {
            Delta delta;
            // Each delta header is number, Date, Author, State, Branches and Next, in that order,
            // with each field closed by ";".
            delta.number = NormalizeNumber(scanner_.next().text);
            if (!IsRevisionNumber(delta.number))
                Fail(Msg::CmsDeltaNumberRequired);

            expectKeyword("Date", Msg::CmsMissingKeyword, "Date");
            const std::optional<std::string> date = optionalNumber();
            if (!date)
                Fail(Msg::CmsMissingKeyword, "Date");
            delta.date = *date;
            expectSemicolonAfter("Date");

            expectKeyword("Author", Msg::CmsMissingKeyword, "Author");
            const std::optional<std::string> author = optionalIdentifier();
            if (!author)
                Fail(Msg::CmsMissingKeyword, "Author");
            delta.author = *author;
            expectSemicolonAfter("Author");

            expectKeyword("State", Msg::CmsMissingKeyword, "State");
            // An empty State is allowed and replaces the "Exp" default.
            delta.state = optionalIdentifier().value_or("");
            expectSemicolonAfter("State");

            expectKeyword("Branches", Msg::CmsMissingBranches);
            while (std::optional<std::string> branch = optionalNumber()) {
                if (!IsRevisionNumber(*branch))
                    Fail(Msg::CmsDeltaNumberRequired);
                delta.branches.push_back(*branch);
            }
            expectSemicolon(Msg::CmsMissingSemicolonBranches);

            expectKeyword("Next", Msg::CmsMissingNext);
            if (std::optional<std::string> next = optionalNumber()) {
                if (!IsRevisionNumber(*next))
                    Fail(Msg::CmsDeltaNumberRequired);
                delta.next = *next;
            }
            expectSemicolon(Msg::CmsMissingSemicolonNext);

            // The number is copied before the delta is moved, so the duplicate message can still
            // name it.
            const std::string number = delta.number;
            if (!archive_.addDelta(std::move(delta)))
                Fail(Msg::CmsDuplicateDelta, number);
        }
    }

    // Overload for the delta fields, whose messages take the keyword as their argument.
    void expectKeyword(std::string_view keyword, MessageId missing, const char* argument) {
        if (!atKeyword(keyword))
            Fail(missing, argument);
        scanner_.next();
    }

    void readDescription() {
        expectKeyword("Description", Msg::CmsMissingDescription);
        archive_.description = plainText(string(Msg::CmsMissingDescription));
    }

    void readTexts() {
        // Texts follow the description, keyed by number. Each must match a delta already read and
        // may appear once; hasText marks the ones seen.
        while (atKind(TokenKind::Number)) {
            const std::string number = NormalizeNumber(scanner_.next().text);
            Delta* delta = archive_.findDelta(number);
            if (!delta)
                Fail(Msg::CmsNoDeltaForRevision, number);
            if (delta->hasText)
                Fail(Msg::CmsDuplicateDelta, number);
            expectKeyword("Log", Msg::CmsMissingLog);
            delta->log = plainText(string(Msg::CmsMissingLog));
            expectKeyword("Text", Msg::CmsMissingDeltaText);
            // The text stays a view into the archive's bytes, marked as from a file, so CR LF
            // becomes LF only when the text is used.
            delta->text = EncodedText(storage_, string(Msg::CmsMissingDeltaText), true);
            delta->hasText = true;
        }
        // Anything left after the last text fails rather than being ignored.
        if (!atKind(TokenKind::End))
            Fail(Msg::CmsExpectingEof);
    }

    TextStorage storage_;
    std::string name_;
    ArchiveScanner scanner_;
    Archive archive_;
};

} // namespace

Archive ReadArchive(std::string bytes, std::string_view name) {
    auto storage = std::make_shared<const std::string>(std::move(bytes));
    // The view is taken before the pointer is moved. Moving a shared_ptr does not move the string,
    // so the view stays valid.
    const std::string_view text = *storage;
    return ArchiveReader(std::move(storage), text, name).read();
}

Archive ReadArchiveFile(const std::string& path) {
    std::shared_ptr<const MappedFile> file = MappedFile::open(path);
    if (!file)
        Fail(Msg::CmsFileNotFound, path);
    const std::string_view text = file->bytes();
    // The mapping is handed to the reader, and through it to every delta text, which keeps the
    // mapping open.
    return ArchiveReader(std::move(file), text, path).read();
}

} // namespace scrib::cms
