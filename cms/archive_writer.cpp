/*
 * Serialises an Archive into the archive text format in one string, then, for files, converts it
 * to CR LF and writes it through a replacing file. The writer lays out the signature and header,
 * then one entry per non-deleted delta in the archive's tree order. It follows with the
 * description and, last, the log and text of each non-deleted delta that has text. The tree order
 * is computed once and used for both delta passes, so entries and texts come out in the same
 * order.
 */
#include "cms/archive_writer.h"

#include "base/replacing_file_writer.h"
#include "cms/archive_reader.h"
#include "cms/text_file.h"

namespace scrib::cms {

namespace {

class ArchiveWriter {
public:
    // Keeps a reference to `archive`, which must outlive the writer.
    explicit ArchiveWriter(const Archive& archive)
        : archive_(archive), order_(archive.treeOrder()) {}

    std::string write() {
        out_ += kArchiveSignature;
        writeHeader();
        for (const Delta* delta : order_)
            if (!delta->deleted)
                writeDelta(*delta);
        writeDescription();
        for (const Delta* delta : order_)
            if (!delta->deleted && delta->hasText)
                writeDeltaText(*delta);
        // out_ is moved out, so each writer yields its text once.
        return std::move(out_);
    }

private:
    void writeHeader() {
        out_ += "Head     ";
        out_ += archive_.head;
        out_ += ";\nBranch   ";
        out_ += archive_.defaultBranch;
        out_ += ";\nAccess  ";
        // An empty list is written as a single blank, so the line reads "Access   ;".
        if (archive_.accessList.empty())
            out_ += ' ';
        for (const std::string& user : archive_.accessList) {
            out_ += ' ';
            out_ += user;
        }
        out_ += ";\nRevNames ";
        writePairs(archive_.revNames);
        out_ += ";\nLocks   ";
        writePairs(archive_.locks);
        out_ += ";\nCmsVersion 2;\n";
        out_ += archive_.binary ? "Binary 1;\n\n" : "Binary 0;\n\n";
    }

    // Each pair goes out as " name:number". An empty list gets one blank, as in the access list.
    void writePairs(const std::vector<NamedNumber>& pairs) {
        if (pairs.empty())
            out_ += ' ';
        for (const NamedNumber& pair : pairs) {
            out_ += ' ';
            out_ += pair.name;
            out_ += ':';
            out_ += pair.number;
        }
    }

    void writeDelta(const Delta& delta) {
        out_ += '\n';
        out_ += delta.number;
        out_ += "\nDate     ";
        out_ += delta.date;
        out_ += ";\n  Author ";
        out_ += delta.author;
        out_ += ";\n  State ";
        out_ += delta.state;
        out_ += ";\nBranches     \n";
        bool anyBranch = false;
        for (const std::string& branch : delta.branches) {
            // Branch numbers whose delta is deleted are dropped. A number with no delta in the
            // archive is kept, because isDeleted is false for it.
            if (isDeleted(branch))
                continue;
            out_ += ' ';
            out_ += branch;
            anyBranch = true;
        }
        // A blank stands in for an empty branch list, as for the header lists.
        if (!anyBranch)
            out_ += ' ';
        out_ += ";\nNext     ";
        out_ += delta.next;
        out_ += ";\n";
    }

    bool isDeleted(const std::string& number) const {
        const Delta* delta = archive_.findDelta(number);
        return delta && delta->deleted;
    }

    // "@", the text with "@" doubled and a line end added when it lacks one, "@".
    void writeLineString(std::string_view text) {
        // Worked example: "fix" becomes "@fix\n@", and "a@b\n" becomes "@a@@b\n@".
        out_ += '@';
        out_ += EncodeAt(text);
        if (text.empty() || text.back() != '\n')
            out_ += '\n';
        out_ += '@';
    }

    void writeDescription() {
        out_ += "\n\nDescription\n";
        writeLineString(archive_.description);
        out_ += "\n\n";
    }

    void writeDeltaText(const Delta& delta) {
        out_ += "\n\n";
        out_ += delta.number;
        out_ += "\nLog\n";
        writeLineString(delta.log);
        // The delta text is inserted as encodedLf() returns it, with no line end added, unlike the
        // log.
        out_ += "\nText\n@";
        out_ += delta.text.encodedLf();
        out_ += "@\n";
    }

    const Archive& archive_;
    std::vector<const Delta*> order_;
    std::string out_;
};

} // namespace

std::string WriteArchiveText(const Archive& archive) {
    return ArchiveWriter(archive).write();
}

bool WriteArchiveFile(const std::string& path, const Archive& archive) {
    // The whole text is converted to CR LF, then handed to WriteFileReplacing with
    // kReplaceReadOnly. Its bool result is returned as is.
    return WriteFileReplacing(path, ToCrLf(WriteArchiveText(archive)), kReplaceReadOnly);
}

} // namespace scrib::cms
