// An archive in memory: the header, the revision tree (deltas) and the stored
// texts. The newest trunk revision is stored whole, every other one as an edit
// script, all of them kept in their archive form ("@" doubled) until used.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace scrib::cms {

// Whatever keeps the bytes of a text alive (a string, a mapped file).
using TextStorage = std::shared_ptr<const void>;

// A text as it stands between the "@" delimiters of an archive. A text read
// from a file is viewed as it lies there: a CR before a LF belongs to the line
// end, as a text file is read (fromFile). A text made in memory has LF line ends.
class EncodedText {
public:
    EncodedText() = default;
    // A view into `storage`, which the text keeps alive.
    EncodedText(TextStorage storage, std::string_view encoded, bool fromFile)
        : storage_(std::move(storage)), encoded_(encoded), fromFile_(fromFile) {}
    static EncodedText fromPlain(std::string_view plain);
    // Lines, each followed by LF, "@" doubled: in one pass.
    static EncodedText fromLines(const std::vector<std::string_view>& lines,
                                 bool finalLineEnd = true);

    std::string_view encoded() const { return encoded_; }
    bool fromFile() const { return fromFile_; }
    const TextStorage& storage() const { return storage_; }
    // The encoded text with LF line ends.
    std::string encodedLf() const;
    std::string decoded() const;

private:
    TextStorage storage_;
    std::string_view encoded_;
    bool fromFile_ = false;
};

// "@" doubled, and back.
std::string EncodeAt(std::string_view plain);
std::string DecodeAt(std::string_view encoded);

struct Delta {
    std::string number;
    std::string date;
    std::string author;
    std::string state = "Exp";
    // First revisions of the branches that start here.
    std::vector<std::string> branches;
    // On the trunk the older revision, on a branch the newer one.
    std::string next;
    std::string lockedBy;
    std::string log;
    EncodedText text;
    bool hasText = false;
    bool deleted = false;
};

struct NamedNumber {
    std::string name;
    std::string number;
};

class Archive {
public:
    std::string head;
    std::string defaultBranch;
    std::vector<std::string> accessList;
    std::vector<NamedNumber> revNames;
    // (user, revision)
    std::vector<NamedNumber> locks;
    std::string commentLeader;
    int version = 2;
    int binary = 0;
    std::string description;

    const std::deque<Delta>& deltas() const { return deltas_; }
    const Delta* findDelta(std::string_view number) const;
    Delta* findDelta(std::string_view number);
    // Adds a delta; false when its number is already there.
    bool addDelta(Delta delta);

    // Deltas in tree order: a delta, the subtree of its next, then the subtrees of
    // its branches in list order; deltas no path reaches come last, in the order
    // read. Throws CmsError when a next or a branch names a missing delta or the
    // tree loops.
    std::vector<const Delta*> treeOrder() const;

    // Fills lockedBy of every delta from the lock list.
    void attachLocks();

private:
    // A deque: deltas never move, and thousands of them are added without copying.
    std::deque<Delta> deltas_;
    std::unordered_map<std::string, std::size_t> index_;
};

// The working-file keywords an archive's revisions may carry (listed, never expanded).
enum class Keyword { Author = 1, Date, Header, Id, Locker, Log, CmsFile, Revision, Source, State };

} // namespace scrib::cms
