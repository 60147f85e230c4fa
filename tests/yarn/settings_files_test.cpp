/*
 * Tests the ".cfg" and ".stx" settings formats against byte images built here by hand, the lookup
 * of syntax sets by extension, and loading and saving through real files in a temporary directory.
 * A scripted UI records error boxes, so each test can check the message text and count. The
 * helpers i32, str and font build the byte images: little-endian 32-bit integers and strings with
 * a one-byte length.
 */
#include "platform/scripted_ui.h"
#include "tests/support/temp_dir.h"
#include "yarn/framework/archive.h"
#include "yarn/settings/settings_files.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>

namespace yarn {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

std::string bytes(std::initializer_list<unsigned> values) {
    std::string result;
    for (unsigned value : values)
        result += static_cast<char>(value);
    return result;
}

// Little-endian, low byte first; negative values keep their two's-complement bytes, so -1 gives
// four 0xFF bytes.
std::string i32(std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    return bytes({u & 0xFF, (u >> 8) & 0xFF, (u >> 16) & 0xFF, u >> 24});
}

// One length byte, as the archive writes for texts under 255 characters; every text used here is
// shorter than that.
std::string str(std::string_view text) {
    return static_cast<char>(text.size()) + std::string(text);
}

std::string font(std::int32_t height, std::int32_t weight, std::string_view face) {
    return i32(height) + i32(weight) + bytes({1, 0, 0, 0, 0x31}) + str(face);
}

// A ".cfg" file as another program would have written it.
std::string cfgFile(std::string_view version = "1.0a") {
    // The version string comes first, so passing "1.0b" gives an image that is well formed but has
    // the wrong version.
    return str(version) + font(-13, 700, "Courier New") + font(-11, 400, "Fixed") + i32(8) +
           i32(0) + i32(1) + i32(1) + i32(0) + i32(0) + i32(1);
}

// A ".stx" file with two sets, the keywords not in any sorted order.
std::string stxFile() {
    // Each set is laid out as its name, a keyword count, keyword and colour pairs, the extension
    // list, and then each keyword with its category name.
    const std::string eiffel = str("Eiffel") + i32(3) + str("feature") + i32(0xFF0000) +
                               str("class") + i32(0xFF0000) + str("INTEGER") + i32(0x008000) +
                               bytes({1, 0}) + str(".e") + bytes({3, 0}) + str("feature") +
                               str("Keywords") + str("class") + str("Keywords") + str("INTEGER") +
                               str("Types");
    const std::string c = str("C") + i32(1) + str("int") + i32(0x0000FF) + bytes({2, 0}) +
                          str(".c") + str(".h") + bytes({1, 0}) + str("int") + str("Types");
    // The set count comes first, then the class introduction before the first set; the second set
    // uses a class reference instead of a second introduction. Seven colours close the file, the
    // first being number and the last selectionForeground.
    return bytes({2, 0}) + bytes({0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00}) + "CSyntaxSet" + eiffel +
           bytes({0x01, 0x80}) + c + i32(1) + i32(2) + i32(3) + i32(4) + i32(5) + i32(6) + i32(7);
}

// Re-encoding the decoded settings must give the same bytes, so the encoder and decoder agree on
// every field's order and width.
TEST(EditorSettingsFileTest, ReadsAndWritesTheFileByteForByte) {
    EditorSettings settings;
    ASSERT_TRUE(DecodeEditorSettings(cfgFile(), settings));
    EXPECT_EQ(settings.editorFont.faceName, "Courier New");
    EXPECT_EQ(settings.editorFont.weight, 700);
    EXPECT_EQ(settings.editorFont.italic, 1);
    EXPECT_EQ(settings.outputFont.height, -11);
    EXPECT_EQ(settings.tabSize, 8);
    EXPECT_EQ(settings.saveBeforeRunningTools, 0);
    EXPECT_EQ(settings.wordWrap, 1);
    EXPECT_EQ(settings.reloadFiles, 0);
    EXPECT_EQ(settings.autoArrange, 1);
    EXPECT_EQ(EncodeEditorSettings(settings), cfgFile());
}

// The defaults are a zero editor font, an output font of height -16, and tab size 4, followed by
// the flags.
TEST(EditorSettingsFileTest, DefaultsAreWrittenInTheFileOrder) {
    const std::string zeroFont = i32(0) + i32(0) + bytes({0, 0, 0, 0, 0}) + str("");
    const std::string expected = str("1.0a") + zeroFont +
                                 (i32(-16) + i32(0) + bytes({0, 0, 0, 0, 0}) + str("")) + i32(4) +
                                 i32(1) + i32(0) + i32(0) + i32(1) + i32(1) + i32(1);
    EXPECT_EQ(EncodeEditorSettings(EditorSettings{}), expected);
}

// keywordsOf keeps the file's order ("feature" before "class") instead of sorting, and
// fileTypeText joins the extensions with ';'.
TEST(SyntaxSettingsFileTest, ReadsAndWritesTheFileByteForByte) {
    const CSyntaxColoring coloring = DecodeSyntaxColoring(stxFile());
    ASSERT_EQ(coloring.sets.size(), 2u);
    const CSyntaxSet& eiffel = coloring.sets[0];
    EXPECT_EQ(eiffel.name, "Eiffel");
    EXPECT_EQ(eiffel.categories(), (std::vector<std::string>{"Keywords", "Types"}));
    EXPECT_EQ(eiffel.keywordsOf("Keywords"), (std::vector<std::string>{"feature", "class"}));
    ASSERT_NE(eiffel.categoryColour("Types"), nullptr);
    EXPECT_EQ(*eiffel.categoryColour("Types"), 0x008000u);
    EXPECT_EQ(coloring.sets[1].fileTypeText(), ".c;.h");
    EXPECT_EQ(coloring.number, 1u);
    EXPECT_EQ(coloring.selectionForeground, 7u);
    EXPECT_EQ(EncodeSyntaxColoring(coloring), stxFile());
}

// Extensions match regardless of case. A dot in a directory name is not an extension, and files
// with no extension (Makefile, the empty path) get set 1. An extension that no set claims gives
// null.
TEST(SyntaxSettingsFileTest, SetsAreFoundByExtension) {
    CSyntaxColoring coloring;
    coloring.sets.resize(3);
    coloring.sets[0].fileTypes = {".c", ".h"};
    coloring.sets[1].fileTypes = {".E", ".ace"};
    coloring.sets[2].fileTypes = {".cpp"};
    const std::pair<const char*, int> cases[] = {
        {"/src/account.e", 1}, {"/src/ACCOUNT.E", 1}, {"/src/Makefile", 1}, {"/src.v2/Makefile", 1},
        {"/src/x.cpp", 2},     {"/src/x.h", 0},       {"/src/x.txt", -1},   {"", 1},
    };
    for (const auto& [path, set] : cases) {
        SCOPED_TRACE(path);
        const CSyntaxSet* found = coloring.findSetForFile(path);
        // The set's position is found by subtracting the start of sets from the returned pointer;
        // null is written as -1.
        EXPECT_EQ(found ? found - coloring.sets.data() : -1, set);
    }
}

// Members are built in declaration order, so ui exists before scoped installs it and is still
// alive when scoped removes it.
class SettingsFileLoadTest : public testing::Test {
protected:
    TempDir dir;
    platform::ScriptedUi ui;
    platform::ScopedUi scoped{ui};
};

// A missing file is not an error: the state is Missing, no box is shown and the values are left as
// they were.
TEST_F(SettingsFileLoadTest, AMissingFileLeavesTheDefaultsSilently) {
    EditorSettings settings;
    CSyntaxColoring coloring;
    EXPECT_EQ(LoadEditorSettings(dir.file("none.cfg"), settings), SettingsFileState::Missing);
    EXPECT_EQ(LoadSyntaxSettings(dir.file("none.stx"), coloring), SettingsFileState::Missing);
    EXPECT_EQ(settings, EditorSettings{});
    EXPECT_EQ(coloring, CSyntaxColoring{});
    EXPECT_TRUE(ui.shown().empty());
}

struct DamagedFile {
    const char* name;
    std::string bytes;
    const char* message;
};

// Each case must give Damaged, leave the defaults in place, show exactly one error that names the
// path under the title "Yarn", and leave the damaged file unchanged on disk.
TEST_F(SettingsFileLoadTest, ADamagedEditorSettingsFileIsReportedAndLeavesTheDefaults) {
    const std::string good = cfgFile();
    const DamagedFile cases[] = {
        {"empty", "", "Error reading editor settings!"},
        {"truncated", good.substr(0, good.size() - 3), "Error reading editor settings!"},
        {"face name past the end", good.substr(0, 20) + bytes({0x40}) + "Cour",
         "Error reading editor settings!"},
        {"wrong version", cfgFile("1.0b"), "Incorrect version of editor settings!"},
    };
    for (const DamagedFile& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so errors()[0] belongs to the current case.
        ui.clear();
        const std::string path = dir.file("yarn.cfg");
        WriteFile(path, c.bytes);
        EditorSettings settings;
        EXPECT_EQ(LoadEditorSettings(path, settings), SettingsFileState::Damaged);
        EXPECT_EQ(settings, EditorSettings{});
        ASSERT_EQ(ui.errors().size(), 1u);
        EXPECT_TRUE(ui.errors()[0].starts_with(c.message)) << ui.errors()[0];
        EXPECT_NE(ui.errors()[0].find(path), std::string::npos);
        EXPECT_EQ(ui.shown()[0].title, "Yarn");
        EXPECT_EQ(ReadFile(path), c.bytes);
    }
}

// These cases include counts far larger than the remaining bytes and a negative count read as a
// signed integer, a first entry that is null or refers to an unknown index, and a class other than
// CSyntaxSet. Each must be refused without changing the coloring.
TEST_F(SettingsFileLoadTest, ADamagedSyntaxSettingsFileIsReportedAndLeavesTheDefaults) {
    const std::string good = stxFile();
    const std::string setHeader = bytes({0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00}) + "CSyntaxSet";
    const DamagedFile cases[] = {
        {"truncated", good.substr(0, good.size() - 1), "Error reading syntax hilight settings!"},
        {"set count past the end", bytes({0x40, 0x00}) + setHeader,
         "Error reading syntax hilight settings!"},
        {"keyword count past the end", bytes({0x01, 0x00}) + setHeader + str("E") + i32(100000),
         "Error reading syntax hilight settings!"},
        {"negative keyword count", bytes({0x01, 0x00}) + setHeader + str("E") + i32(-1),
         "Error reading syntax hilight settings!"},
        {"no set", bytes({0x01, 0x00, 0x00, 0x00}) + std::string(28, '\0'),
         "Error reading syntax hilight settings!"},
        {"reference to nothing", bytes({0x01, 0x00, 0x07, 0x00}) + std::string(28, '\0'),
         "Error reading syntax hilight settings!"},
        {"another class", bytes({0x01, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00}) + "CTags",
         "Error reading syntax hilight settings!"},
    };
    for (const DamagedFile& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        const std::string path = dir.file("yarn.stx");
        WriteFile(path, c.bytes);
        CSyntaxColoring coloring;
        EXPECT_EQ(LoadSyntaxSettings(path, coloring), SettingsFileState::Damaged);
        EXPECT_EQ(coloring, CSyntaxColoring{});
        ASSERT_EQ(ui.errors().size(), 1u);
        EXPECT_TRUE(ui.errors()[0].starts_with(c.message)) << ui.errors()[0];
        EXPECT_EQ(ReadFile(path), c.bytes);
    }
}

// A successful save clears changed, and loading the file gives back equal settings. Saving a
// decoded ".stx" reproduces the original bytes, and success shows no message.
TEST_F(SettingsFileLoadTest, SavingWritesTheFilesAndClearsTheChangedFlag) {
    EditorSettings settings;
    settings.tabSize = 3;
    settings.changed = true;
    ASSERT_TRUE(SaveEditorSettings(dir.file("yarn.cfg"), settings));
    EXPECT_FALSE(settings.changed);
    EditorSettings read;
    EXPECT_EQ(LoadEditorSettings(dir.file("yarn.cfg"), read), SettingsFileState::Read);
    EXPECT_EQ(read, settings);

    const CSyntaxColoring coloring = DecodeSyntaxColoring(stxFile());
    ASSERT_TRUE(SaveSyntaxSettings(dir.file("yarn.stx"), coloring));
    EXPECT_EQ(ReadFile(dir.file("yarn.stx")), stxFile());
    EXPECT_TRUE(ui.shown().empty());
}

// Saving into a directory that does not exist fails and leaves changed set, so the edit is not
// marked as saved. Each failure shows one error, in the order the saves were made.
TEST_F(SettingsFileLoadTest, AFileThatCannotBeCreatedIsReported) {
    EditorSettings settings;
    settings.changed = true;
    EXPECT_FALSE(SaveEditorSettings(dir.file("missing/yarn.cfg"), settings));
    EXPECT_TRUE(settings.changed);
    EXPECT_FALSE(SaveSyntaxSettings(dir.file("missing/yarn.stx"), CSyntaxColoring{}));
    ASSERT_EQ(ui.errors().size(), 2u);
    EXPECT_TRUE(ui.errors()[0].starts_with("Open error saving editor settings!"));
    EXPECT_TRUE(ui.errors()[1].starts_with("Open error syntax hilighting settings!"));
}

} // namespace
} // namespace yarn
