// Where a Put goes, and the lock rules, on a tree without texts: trunk 1.1 to 1.4,
// branch 1.2.1 (1.2.1.1, 1.2.1.2) and branch 1.2.2 (1.2.2.1) from 1.2.
#include "cms/cms_error.h"
#include "cms/locks.h"
#include "cms/revision_placement.h"

#include <gtest/gtest.h>

namespace scrib::cms {
namespace {

Archive tree(std::vector<NamedNumber> locks = {}) {
    Archive archive;
    auto add = [&](std::string number, std::string next, std::vector<std::string> branches) {
        Delta delta;
        delta.number = std::move(number);
        delta.next = std::move(next);
        delta.branches = std::move(branches);
        archive.addDelta(std::move(delta));
    };
    add("1.4", "1.3", {});
    add("1.3", "1.2", {});
    add("1.2", "1.1", {"1.2.1.1", "1.2.2.1"});
    add("1.1", "", {});
    add("1.2.1.1", "1.2.1.2", {});
    add("1.2.1.2", "", {});
    add("1.2.2.1", "", {});
    archive.head = "1.4";
    archive.revNames = {{"REL", "1.2"}};
    archive.locks = std::move(locks);
    archive.attachLocks();
    return archive;
}

// When a case expects an error, number holds the message and the fields after it keep their
// defaults.
struct PlaceCase {
    std::vector<NamedNumber> locks;
    std::string defaultBranch;
    std::string requested;
    std::string number; // or the message
    std::string base;
    bool newHead = false;
    bool usedLock = false;
};

TEST(RevisionPlacement, ChoosesTheNumberAndTheBase) {
    const PlaceCase cases[] = {
        // Automatic: after the head, the user's lock, the default branch.
        {{}, "", "", "1.5", "1.4", true, false},
        {{{"JOE", "1.4"}}, "", "", "1.5", "1.4", true, true},
        {{{"joe", "1.2"}}, "", "", "1.2.3.1", "1.2", false, true},
        {{{"JOE", "1.3"}}, "", "", "1.3.1.1", "1.3", false, true},
        {{{"JOE", "1.2.1.2"}}, "", "", "1.2.1.3", "1.2.1.2", false, true},
        {{{"JOE", "1.2.1.1"}}, "", "", "1.2.1.1.1.1", "1.2.1.1", false, true},
        {{}, "1.2.1", "", "1.2.1.3", "1.2.1.2", false, false},
        {{}, "1.3", "", "1.3.1.1", "1.3", false, false},
        // Requested numbers.
        {{}, "", "2", "2.1", "1.4", true, false},
        {{}, "", "1", "1.5", "1.4", true, false},
        {{}, "", "1.7", "1.7", "1.4", true, false},
        {{}, "", "01.010", "1.10", "1.4", true, false},
        {{}, "", "1.4", "Number 1.4 too small. It should be greater than 1.4", ""},
        {{}, "", "1.2.1", "1.2.1.3", "1.2.1.2", false, false},
        {{}, "", "1.2.5", "1.2.5.1", "1.2", false, false},
        {{}, "", "1.2.1.9", "1.2.1.9", "1.2.1.2", false, false},
        {{}, "", "1.2.1.2", "Branch number 1.2.1.2 too low.", ""},
        {{}, "", "1.3.1.4", "1.3.1.4", "1.3", false, false},
        {{}, "", "1.9.1", "Branch 1.9.1 not found", ""},
        {{}, "", "1.9.1.1", "Branch 1.9.1 not found", ""},
        {{}, "", "REL.1", "1.2.1.3", "1.2.1.2", false, false},
        {{}, "", "NOSUCH", "NOSUCH is not a revision number or a symbolic name", ""},
        // The revision the new one grows from is reserved by someone else.
        {{{"ANN", "1.4"}}, "", "", "Version 1.4 locked by ANN", ""},
        {{{"ANN", "1.2.1.2"}}, "", "1.2.1", "Version 1.2.1.2 locked by ANN", ""},
        {{{"ANN", "1.3"}, {"JOE", "1.2"}}, "", "", "1.2.3.1", "1.2", false, true},
    };
    // Each case gets a fresh tree and runs for JOE. A result and an error message are compared
    // with the same field, so both an unexpected error and an unexpected success fail the case.
    for (const PlaceCase& c : cases) {
        Archive archive = tree(c.locks);
        archive.defaultBranch = c.defaultBranch;
        const std::string label = c.requested + " default " + c.defaultBranch;
        try {
            const Placement place = PlaceRevision(archive, c.requested, "JOE");
            EXPECT_EQ(place.number, c.number) << label;
            EXPECT_EQ(place.base, c.base) << label;
            EXPECT_EQ(place.newHead, c.newHead) << label;
            EXPECT_EQ(place.usedLock, c.usedLock) << label;
        } catch (const CmsError& error) {
            EXPECT_EQ(error.what(), c.number) << label;
        }
    }
}

// An empty archive has no base. A single number starts that trunk, so 3 gives 3.1. A two-part
// number is taken as it is. A branch number has nothing to grow from.
TEST(RevisionPlacement, FirstRevision) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "1.1"}, {"3", "3.1"}, {"2.5", "2.5"}, {"1.1.1", "Branch does not exist for 1.1.1"}};
    for (const auto& [requested, expected] : cases) {
        try {
            const Placement place = PlaceRevision(Archive{}, requested, "JOE");
            EXPECT_EQ(place.number, expected);
            EXPECT_TRUE(place.base.empty());
        } catch (const CmsError& error) {
            EXPECT_EQ(error.what(), expected);
        }
    }
}

// after lists the locks expected afterwards, in order; a new lock goes before the existing ones.
struct LockCase {
    std::vector<NamedNumber> locks;
    bool lock; // else unlock
    std::string revision;
    std::string user;
    std::string result; // the number, or the message
    std::vector<NamedNumber> after;
};

TEST(RevisionLocks, Rules) {
    // Some cases traced. Locking with no revision takes head 1.4, and branch 1.2.1 takes its tip
    // 1.2.1.2. Unlocking with no revision removes JOE's own lock and leaves ANN's. joe relocking
    // JOE's 1.3 keeps the name JOE.
    const LockCase cases[] = {
        {{}, true, "1.3", "JOE", "1.3", {{"JOE", "1.3"}}},
        {{}, true, "", "JOE", "1.4", {{"JOE", "1.4"}}},
        {{}, true, "1.2.1", "JOE", "1.2.1.2", {{"JOE", "1.2.1.2"}}},
        {{{"ANN", "1.2"}}, true, "REL", "JOE", "Version 1.2 locked by ANN", {{"ANN", "1.2"}}},
        {{{"ANN", "1.1"}}, true, "1.3", "JOE", "1.3", {{"JOE", "1.3"}, {"ANN", "1.1"}}},
        {{{"JOE", "1.1"}}, true, "1.3", "JOE",
         "you already locked revision 1.1; You can't lock several revisions.", {{"JOE", "1.1"}}},
        {{{"JOE", "1.3"}}, true, "1.3", "joe", "1.3", {{"JOE", "1.3"}}},
        {{}, true, "1.7", "JOE", "Can't lock nonexisting revision 1.7", {}},
        {{{"ANN", "1.1"}, {"JOE", "1.3"}}, false, "", "JOE", "1.3", {{"ANN", "1.1"}}},
        {{{"ANN", "1.1"}}, false, "", "JOE", "1.1 still locked by ANN", {{"ANN", "1.1"}}},
        {{{"ANN", "1.3"}}, false, "1.3", "JOE", "1.3 still locked by ANN", {{"ANN", "1.3"}}},
        {{{"ANN", "1.3"}}, false, "1.2", "JOE", "no lock set on revision 1.2", {{"ANN", "1.3"}}},
        {{}, false, "", "JOE", "There are no locks set.", {}},
        {{}, false, "1.8", "JOE", "Can't unlock nonexisting revision 1.8", {}},
    };
    // The locks are checked even after an error, so a refused request must leave them as they
    // were. Each lock must also match the lockedBy of its delta.
    for (const LockCase& c : cases) {
        Archive archive = tree(c.locks);
        const std::string label = (c.lock ? "lock " : "unlock ") + c.revision;
        try {
            const std::string number = c.lock ? LockRevision(archive, c.revision, c.user)
                                              : UnlockRevision(archive, c.revision, c.user);
            EXPECT_EQ(number, c.result) << label;
        } catch (const CmsError& error) {
            EXPECT_EQ(error.what(), c.result) << label;
        }
        ASSERT_EQ(archive.locks.size(), c.after.size()) << label;
        for (std::size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_EQ(archive.locks[i].number, c.after[i].number) << label;
            EXPECT_EQ(archive.findDelta(c.after[i].number)->lockedBy, archive.locks[i].name);
        }
    }
    // An archive with no deltas refuses even an unlock. ADD_FAILURE catches a call that returns
    // instead of throwing.
    Archive empty;
    try {
        UnlockRevision(empty, "", "JOE");
        ADD_FAILURE();
    } catch (const CmsError& error) {
        EXPECT_STREQ(error.what(), "Can't unlock an empty tree");
    }
}

} // namespace
} // namespace scrib::cms
