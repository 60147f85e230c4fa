// Finding revisions by number, branch or name, and building their texts.
#include "cms/archive_reader.h"
#include "cms/archive_writer.h"
#include "cms/cms_error.h"
#include "cms/diff_engine.h"
#include "cms/revision_text.h"
#include "cms/text_file.h"

#include <gtest/gtest.h>
#include <map>

namespace scrib::cms {
namespace {

// Trunk 1.1 to 1.3 (head), branch 1.2.1 with two revisions and a branch 1.2.1.1.1
// from its first one; every text names its revision.
class RevisionTree : public testing::Test {
protected:
    void SetUp() override {
        texts_ = {{"1.1", "a\nb\nc\n"},          {"1.2", "a\nb\nc\nd\n"},
                  {"1.3", "a\nc\nd\ne\n"},       {"1.2.1.1", "a\nbranch\nc\nd\n"},
                  {"1.2.1.2", "branch\nc\nd\n"}, {"1.2.1.1.1.1", "a\nbranch\nc\nd\nsub\n"}};
        add("1.3", "", "1.2", {});
        add("1.2", "1.3", "1.1", {"1.2.1.1"});
        add("1.1", "1.2", "", {});
        add("1.2.1.1", "1.2", "1.2.1.2", {"1.2.1.1.1.1"});
        add("1.2.1.2", "1.2.1.1", "", {});
        add("1.2.1.1.1.1", "1.2.1.1", "", {});
        archive_.head = "1.3";
        archive_.revNames = {{"REL", "1.2"}, {"BR", "1.2.1"}};
        // Through the text and back, as an archive from disk.
        archive_ = ReadArchive(WriteArchiveText(archive_), "T");
    }

    // `from` is the revision whose text the stored script edits; none for the head.
    void add(const std::string& number, const std::string& from, const std::string& next,
             std::vector<std::string> branches) {
        Delta delta;
        delta.number = number;
        delta.date = "2000.1.1.0.0.0";
        delta.author = "JOE";
        delta.next = next;
        delta.branches = std::move(branches);
        const std::string& own = texts_.at(number);
        delta.text = EncodedText::fromPlain(
            from.empty() ? own : MakeEditScript(SplitLines(texts_.at(from)), SplitLines(own)));
        delta.hasText = true;
        archive_.addDelta(delta);
    }

    std::string text(std::string_view revision) {
        std::string joined;
        const LineSequence lines = RevisionLines(archive_, ResolveRevision(archive_, revision));
        for (std::string_view line : lines.lines())
            joined += std::string(line) + "\n";
        return joined;
    }

    std::map<std::string, std::string> texts_;
    Archive archive_;
};

TEST_F(RevisionTree, EveryRevisionIsRebuilt) {
    for (const auto& [number, expected] : texts_)
        EXPECT_EQ(text(number), expected) << number;
}

TEST_F(RevisionTree, NamesBranchesAndPartialNumbersResolve) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "1.3"},       {"1", "1.3"},         {"1.2", "1.2"},
        {"01.02", "1.2"},  {"1.2.1", "1.2.1.2"}, {"REL", "1.2"},
        {"BR", "1.2.1.2"}, {"BR.1", "1.2.1.1"},  {"1.2.1.1.1", "1.2.1.1.1.1"}};
    for (const auto& [given, number] : cases)
        EXPECT_EQ(ResolveRevision(archive_, given), number) << given;
    archive_.defaultBranch = "1.2.1";
    EXPECT_EQ(ResolveRevision(archive_, ""), "1.2.1.2");
}

TEST_F(RevisionTree, UnknownRevisionsAreReported) {
    const std::pair<const char*, const char*> cases[] = {
        {"1.4", "Revision 1.4 does not exist"},
        {"2", "Revision 2 does not exist"},
        {"1.3.1", "Revision 1.3.1 does not exist"},
        {"NOPE", "Revision NOPE does not exist"},
        {"1..2", "1..2 is not a revision number or a symbolic name"}};
    for (const auto& [given, message] : cases) {
        try {
            ResolveRevision(archive_, given);
            ADD_FAILURE() << given;
        } catch (const CmsError& error) {
            EXPECT_STREQ(error.what(), message);
        }
    }
    Archive empty;
    EXPECT_THROW(ResolveRevision(empty, ""), CmsError);
}

// A history stored as Put stores it (the newest text whole, each older one as
// the script that turns the newer into it) gives every working file back byte
// for byte: CR LF line ends, CRs inside lines, and a last line with or without
// its line end.
TEST(RevisionBytes, WorkingFilesComeBackAsTheyWere) {
    const std::vector<std::string> texts = {
        "a\r\nb\r\n", "a\r\nb", "a\r\nb\r\nc", "a\r\nb\r\nc\r\n", "a\rb\rc\r", "x\r\r\ny\r\n",
        "x\r\r\ny\r", "",       "\r\n",        "@\r\n@@",
    };
    // The text as an archive keeps it in memory: lines ended by LF, the last one
    // as the working file ends.
    auto archiveForm = [](const std::string& text) {
        std::string form;
        for (std::string_view line : SplitLines(text))
            form += std::string(line) + "\n";
        if (!MakeTextLines(text).finalLineEnd)
            form.pop_back();
        return form;
    };
    Archive archive;
    const std::size_t newest = texts.size() - 1;
    for (std::size_t k = texts.size(); k-- > 0;) {
        Delta delta;
        delta.number = "1." + std::to_string(k + 1);
        delta.date = "2000.1.1.0.0." + std::to_string(k);
        delta.author = "JOE";
        delta.next = k == 0 ? "" : "1." + std::to_string(k);
        if (k == newest) {
            delta.text = EncodedText::fromPlain(archiveForm(texts[k]));
        } else {
            const TextLines from = MakeTextLines(texts[k + 1]), to = MakeTextLines(texts[k]);
            delta.text = EncodedText::fromPlain(
                MakeEditScript(from.lines, to.lines, {from.finalLineEnd, to.finalLineEnd}));
        }
        delta.hasText = true;
        archive.addDelta(delta);
    }
    archive.head = "1." + std::to_string(texts.size());
    // As the file holds it: CR LF line ends.
    const Archive read = ReadArchive(ToCrLf(WriteArchiveText(archive)), "T");
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const LineSequence revision = RevisionLines(read, "1." + std::to_string(k + 1));
        EXPECT_EQ(JoinCrLf(revision.lines(), revision.endsWithLineEnd()), texts[k]) << k;
    }
}

} // namespace
} // namespace scrib::cms
