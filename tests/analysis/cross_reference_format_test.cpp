// The cross-reference file: what the writer puts where the reader looks.
#include "formats/xref/cross_reference.h"

#include <gtest/gtest.h>

namespace formats::xref {
namespace {

TEST(CrossReference, DefinitionsComeFirstAndNamesAreWhole) {
    Writer writer("/src/main.c");
    const int header = writer.fileNumber("/src/defs.h");
    EXPECT_EQ(writer.fileNumber("/src/main.c"), 1);
    writer.add({'P', "max", header, 3, 0});
    writer.add({'F', "maxlen", 1, 10, 0});
    writer.add({'S', "node", header, 5, 9});
    writer.add({'F', "max", 1, 20, 0});
    const std::string text = writer.text();
    EXPECT_EQ(text, "@ /src/main.c\r\n@ /src/defs.h\r\n"
                    "F maxlen 1 10\r\nS node 2 5 9\r\nF max 1 20\r\nP max 2 3\r\n");
    const Reader reader(text);
    EXPECT_EQ(reader.find("max")->line, 20); // the definition, not the prototype
    EXPECT_EQ(reader.find("maxlen")->line, 10);
    EXPECT_FALSE(reader.find("ma"));
    EXPECT_FALSE(reader.find("src")); // in a file line
    const auto node = reader.find("node");
    EXPECT_EQ(node->kind, 'S');
    EXPECT_EQ(node->file, 2);
    EXPECT_EQ(node->lastLine, 9);
    EXPECT_EQ(reader.fileName(2), "/src/defs.h");
    EXPECT_FALSE(reader.fileName(3));
    EXPECT_FALSE(reader.fileName(0));
}

TEST(CrossReference, DamagedEntriesGiveNoHit) {
    const Reader reader("@ /a.c\nF one x 3\nF two\nF three 1 2 junk\nF four 7\n");
    EXPECT_FALSE(reader.find("one"));
    EXPECT_FALSE(reader.find("two"));
    EXPECT_FALSE(reader.find("three"));
    EXPECT_EQ(reader.find("four")->line, 7); // LF line ends read as well
}

} // namespace
} // namespace formats::xref
