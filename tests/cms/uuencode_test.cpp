// Binary working files: detection and the uuencoded form.
#include "cms/uuencode.h"

#include <gtest/gtest.h>
#include <random>

namespace scrib::cms {
namespace {

TEST(Uuencode, RandomBinaryFilesRoundTrip) {
    std::mt19937 random(99);
    for (std::size_t size : {0u, 1u, 2u, 3u, 44u, 45u, 46u, 89u, 90u, 91u, 1000u, 65537u}) {
        std::string bytes(size, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random());
        const std::string text = Uuencode(bytes, "PICTURE.BMP");
        EXPECT_EQ(text.find_first_of(std::string("\0\r", 2)), std::string::npos);
        EXPECT_EQ(Uudecode(text), bytes) << size;
    }
}

TEST(Uuencode, TraditionalLayout) {
    // Zero bits are written as the grave accent, the trailer is "`", "end".
    EXPECT_EQ(Uuencode(std::string("\0\0\0A", 4), "X.OBJ"),
              "\nbegin 0666 X.OBJ\n$````00``\n`\nend\n");
    EXPECT_EQ(Uudecode("begin 0666 X\r\n#86)C\r\n`\r\nend\r\n"), "abc");
    EXPECT_EQ(Uudecode("no begin line\n"), std::nullopt);
    EXPECT_EQ(Uudecode("begin 0666 X\n#86\n"), std::nullopt);
}

TEST(Uuencode, BinaryByExtensionOrContent) {
    EXPECT_TRUE(IsBinaryWorkingFile("PICTURE.BMP", "text"));
    EXPECT_TRUE(IsBinaryWorkingFile("main.o", "text"));
    EXPECT_TRUE(IsBinaryWorkingFile("data.txt", std::string("a\0b", 3)));
    EXPECT_FALSE(IsBinaryWorkingFile("main.c", "int x;\n"));
    EXPECT_FALSE(IsBinaryWorkingFile("dir.exe/file", "x"));
    // A text comes back with CR LF line ends, each CR not before a LF a character
    // of its line, and its last line end as it was; only a mixture of line ends
    // cannot come back.
    const std::pair<std::string_view, bool> contents[] = {
        {"crlf\r\nonly\r\n", false}, {"lf\nonly\n", false},  {"a\rb\rc\r", false},
        {"lone\rcr\r\n", false},     {"no end\r\nx", false}, {"mixed\r\nends\n", true},
        {"x\ny\r\n", true},          {"\r\r\n\n", true},
    };
    for (const auto& [content, binary] : contents)
        EXPECT_EQ(IsBinaryWorkingFile("main.c", content), binary) << content;
}

} // namespace
} // namespace scrib::cms
