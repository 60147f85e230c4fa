#include "base/commands/command_table.h"
#include "frame/menu_table.h"

#include <gtest/gtest.h>
#include <set>

namespace scrib {
namespace {

TEST(CommandTable, TheMenusAndTheTableAgree) {
    const CommandTable table;
    std::set<int> menuIds;
    for (int id : MenuCommandIds()) {
        EXPECT_TRUE(menuIds.insert(id).second) << "twice in the menus: " << id;
        // Ids above 4095 do not fit an entry; every other menu command has one,
        // so that the no-document rule decides about it.
        EXPECT_EQ(table.contains(id), id <= 0xFFF) << id;
    }
    for (std::uint32_t entry : table.entries())
        EXPECT_NE(EntryCommand(entry), 0) << "a zero id would end the stored table";
}

} // namespace
} // namespace scrib
