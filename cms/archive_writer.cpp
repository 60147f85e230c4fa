#include "cms/archive_writer.h"

#include "cms/archive_reader.h"
#include "cms/text_file.h"

namespace scrib::cms {

namespace {

// Whether every LF of `text` follows a CR: such text is already in its disk form.
bool allCrLf(std::string_view text) {
    for (std::size_t at = text.find('\n'); at != std::string_view::npos;
         at = text.find('\n', at + 1))
        if (at == 0 || text[at - 1] != '\r')
            return false;
    return true;
}

// Builds the text in `out_` (LF line ends). With a sink, the text goes to the
// sink in CR LF form whenever `out_` grows past a chunk, and texts that are
// already in disk form skip `out_` altogether.
class ArchiveWriter {
public:
    using Sink = std::function<bool(std::string_view)>;

    ArchiveWriter(const Archive& archive, const Sink* sink)
        : archive_(archive), order_(archive.treeOrder()), sink_(sink) {}

    bool write() {
        out_ += kArchiveSignature;
        writeHeader();
        for (const Delta* delta : order_)
            if (!delta->deleted)
                writeDelta(*delta);
        writeDescription();
        for (const Delta* delta : order_)
            if (!delta->deleted && delta->hasText)
                writeDeltaText(*delta);
        return flush();
    }

    std::string text() && { return std::move(out_); }

private:
    void writeHeader() {
        out_ += "Head     ";
        out_ += archive_.head;
        out_ += ";\nBranch   ";
        out_ += archive_.defaultBranch;
        out_ += ";\nAccess  ";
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
            if (isDeleted(branch))
                continue;
            out_ += ' ';
            out_ += branch;
            anyBranch = true;
        }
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
        out_ += "\nText\n@";
        writeText(delta.text);
        out_ += "@\n";
    }

    void writeText(const EncodedText& text) {
        if (!sink_) {
            out_ += text.encodedLf();
            return;
        }
        if (text.fromFile() && allCrLf(text.encoded())) {
            flush();
            failed_ = failed_ || !(*sink_)(text.encoded());
            return;
        }
        const std::string_view encoded = text.encoded();
        if (!text.fromFile() || encoded.find('\r') == std::string_view::npos) {
            for (std::size_t start = 0; start < encoded.size(); start += kChunk) {
                out_ += encoded.substr(start, kChunk);
                if (out_.size() >= kChunk)
                    flush();
            }
            return;
        }
        out_ += text.encodedLf();
    }

    // Hands what is built so far to the sink, in CR LF form.
    bool flush() {
        if (!sink_)
            return true;
        if (!failed_ && !out_.empty())
            failed_ = !(*sink_)(ToCrLf(out_));
        out_.clear();
        return !failed_;
    }

    static constexpr std::size_t kChunk = 1 << 16;

    const Archive& archive_;
    std::vector<const Delta*> order_;
    const Sink* sink_;
    std::string out_;
    bool failed_ = false;
};

} // namespace

std::string WriteArchiveText(const Archive& archive) {
    ArchiveWriter writer(archive, nullptr);
    writer.write();
    return std::move(writer).text();
}

bool WriteArchiveCrLf(const Archive& archive, const std::function<bool(std::string_view)>& sink) {
    return ArchiveWriter(archive, &sink).write();
}

bool WriteArchiveFile(const std::string& path, const Archive& archive,
                      const ReplaceOptions& options) {
    ReplacingFileWriter file;
    return file.open(path, options) &&
           WriteArchiveCrLf(archive, [&](std::string_view bytes) { return file.write(bytes); }) &&
           file.commit();
}

} // namespace scrib::cms
