// Numbers unique and inside their areas are checked when the table compiles;
// these check the look-up across the areas and the formatting.
#include "base/base_messages.h"
#include "base/message_table.h"
#include "cms/cms_messages.h"
#include "editor/regex/regex_messages.h"

#include <gtest/gtest.h>

namespace scrib {
namespace {

// Each entry's number, cast to the base id type, must give back its own text, whatever area it
// belongs to.
TEST(Messages, EveryEntryIsFoundByItsNumber) {
    for (const MessageEntry& entry : AllMessages())
        EXPECT_EQ(MessageText(static_cast<Msg::BaseMessage>(entry.number)), entry.text)
            << entry.number;
}

TEST(Messages, AnAreasIdsNameItsTexts) {
    EXPECT_EQ(MessageText(Msg::ErrorTitle), "Error");
    EXPECT_EQ(MessageText(Msg::RegexInvalidRange), "Invalid [] range");
    EXPECT_EQ(MessageText(Msg::CmsCannotCreateDirectory),
              "Impossible to create the CMS directory %s");
}

// Neither None nor an unlisted number fails; both yield an empty text.
TEST(Messages, NoMessageAndANumberWithoutEntryGiveEmpty) {
    EXPECT_EQ(MessageText(Msg::None), "");
    EXPECT_EQ(MessageText(static_cast<Msg::BaseMessage>(99)), "");
    EXPECT_EQ(MessageText(static_cast<Msg::CmsMessage>(4999)), "");
}

TEST(Messages, FormatTakesStringsAndNumbers) {
    EXPECT_EQ(MessageFormat(Msg::IncorrectFileName, std::string("x.c")),
              "[x.c]: incorrect file name");
    // This is the same text the allocator reports for an overwritten block.
    EXPECT_EQ(MessageFormat(Msg::BlockOverwritten, 22), "overwritten block size 22\n");
    // A 1000-character argument comes back whole, not cut short.
    EXPECT_EQ(Format("%s", std::string(1000, 'a')).size(), 1000u);
}

} // namespace
} // namespace scrib
