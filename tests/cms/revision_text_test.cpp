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

} // namespace
} // namespace scrib::cms
