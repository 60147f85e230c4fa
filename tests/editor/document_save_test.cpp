/*
 * Tests writing documents to disk: CRLF line endings, trimming of trailing blanks, skipped saves
 * of unmodified text, kept permissions, backup names and contents, the questions asked before
 * saving truncated or unbalanced text, failure reporting, and the date stamp in a CMS
 * identification line. SaveTest's openModified makes an edit and undoes its effect on the text, so
 * the document is modified but unchanged. Failures are driven by a missing directory, /dev/full
 * and a file size limit, and each must leave the document modified with its text intact.
 */
#include "editor/text/caret_moves.h"
#include "editor/text/document_list.h"
#include "editor/text/document_load.h"
#include "editor/text/document_save.h"
#include "editor/text/primitives.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/file_size_limit.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace scrib::testing {
namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

class SaveTest : public EditorTest {
protected:
    // Opens `bytes` and makes a change, so the document has something to save.
    void openModified(std::string_view bytes, const std::string& name = "test.txt") {
        open(bytes, name);
        // Inserting and then deleting one character leaves the text as loaded but sets Modified.
        InsertChars(editor, 1, 'x');
        DeleteBackward(editor, 1);
        ASSERT_TRUE(document().has(Document::Modified));
    }
};

TEST_F(SaveTest, WritesCrLfAfterEveryLineAndTrimsBlanksInMemoryToo) {
    // Trailing spaces and tabs go on save, so 'int a;  \t' becomes 'int a;' and a line holding
    // only a tab becomes empty; the unterminated last line still gets CRLF.
    openModified("int a;  \t\nb\n\t\n\nlast");
    // Column 9 is the end of 'int a;  \t', and after trimming the caret is moved to 6, the new
    // end.
    setCaret(1, 9);
    ASSERT_TRUE(SaveDocument(editor));
    EXPECT_EQ(ReadFile(document().name), "int a;\r\nb\r\n\r\n\r\nlast\r\n");
    EXPECT_EQ(text(), "int a;\nb\n\n\nlast");
    EXPECT_FALSE(document().has(Document::Modified));
    EXPECT_EQ(caret(), (std::pair{1, 6})) << "the caret follows its shortened line";
    // The stored file time matches the file just written, so a later disk check does not see this
    // save as an outside change.
    EXPECT_EQ(document().fileTime, FileTime(document().name));
}

TEST_F(SaveTest, AnEmptyDocumentWritesAnEmptyFile) {
    openModified("x");
    // Removing 'x' and joining away the empty line leaves a document with no lines.
    DeleteChars(editor, 1, false);
    JoinLines(editor);
    ASSERT_TRUE(document().empty());
    ASSERT_TRUE(SaveDocument(editor));
    EXPECT_EQ(ReadFile(document().name), "");
}

TEST_F(SaveTest, AnUnmodifiedDocumentIsNotWritten) {
    open("a\n");
    // The file changes behind the editor, but as the document is unmodified, saving returns true
    // without writing.
    WriteFile(document().name, "changed elsewhere");
    EXPECT_TRUE(SaveDocument(editor));
    EXPECT_EQ(ReadFile(document().name), "changed elsewhere");
}

TEST_F(SaveTest, TheFileKeepsItsPermissions) {
    openModified("a\n", "script.sh");
    ::chmod(document().name.c_str(), 0750);
    ASSERT_TRUE(SaveDocument(editor));
    struct stat info;
    ASSERT_EQ(::stat(document().name.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0750u);
}

TEST(BackupNameTest, TakesOneOrTwoCharactersOfTheExtension) {
    // The backup keeps the name up to the last dot of the file name and replaces the extension
    // with '~' plus at most its first two characters; a dot in a directory does not count, so
    // makefile gets just '.~'.
    const std::pair<const char*, const char*> cases[] = {
        {"main.c", "main.~c"},
        {"prog.cpp", "prog.~cp"},
        {"/d/x.y/makefile", "/d/x.y/makefile.~"},
        {"/d/notes.txt", "/d/notes.~tx"},
        {"a.b.h", "a.b.~h"},
    };
    for (const auto& [path, backup] : cases)
        EXPECT_EQ(BackupName(path), backup) << path;
}

TEST_F(SaveTest, BackupHoldsTheFileAsItWasBeforeEachSave) {
    editor.options.editorFlags |= kMakeBackups;
    openModified("first\n", "prog.cpp");
    ASSERT_TRUE(SaveDocument(editor));
    // The first backup holds the file as opened, with LF; the second holds the first save's
    // output, with CRLF.
    EXPECT_EQ(ReadFile(path("prog.~cp")), "first\n");
    InsertChars(editor, 1, 'Z');
    ASSERT_TRUE(SaveDocument(editor));
    EXPECT_EQ(ReadFile(path("prog.~cp")), "first\r\n");
    EXPECT_EQ(ReadFile(path("prog.cpp")), "Zfirst\r\n");
}

TEST_F(SaveTest, TruncatedLinesAskBeforeSaving) {
    // A 600-character line is cut on loading, so the document is Damaged and saving asks first.
    openModified(std::string(600, 'a') + "\n");
    script.clear();
    script.answerNo();
    // Declining returns false and keeps Modified, while accepting saves and clears Damaged; both
    // attempts ask the same question.
    EXPECT_FALSE(SaveDocument(editor));
    EXPECT_TRUE(document().has(Document::Modified));
    script.answerYes();
    EXPECT_TRUE(SaveDocument(editor));
    EXPECT_FALSE(document().has(Document::Damaged));
    EXPECT_EQ(script.texts(platform::ScriptedUi::Kind::YesNo),
              (std::vector<std::string>{"File contains truncated lines\nSave anyway?",
                                        "File contains truncated lines\nSave anyway?"}));
}

TEST_F(SaveTest, UnbalancedSourceAsksWhenTheCheckIsOn) {
    editor.options.editorFlags |= kCheckSyntaxOnSave;
    // An opening brace without its match fails the check, and the message names the file and the
    // line after which the mismatch was found.
    openModified("int f() {\n", "f.c");
    script.answerNo();
    EXPECT_FALSE(SaveDocument(editor));
    EXPECT_EQ(script.texts(platform::ScriptedUi::Kind::YesNo),
              std::vector<std::string>{path("f.c") + ": mismatched { } after line 1\nSave?"});
    // With the flag off, the same text saves without a question.
    editor.options.editorFlags &= ~kCheckSyntaxOnSave;
    EXPECT_TRUE(SaveDocument(editor));
}

TEST_F(SaveTest, UnwritableFileKeepsTheTextAndModified) {
    // A path inside a directory that does not exist cannot be opened for writing.
    Document* elsewhere = FindDocument(editor, path("missing-dir/x.c"), true);
    CreateView(editor, *elsewhere);
    InsertChars(editor, 3, 'k');
    EXPECT_FALSE(SaveDocument(editor));
    EXPECT_EQ(script.errors(), std::vector<std::string>{"Impossible to open " +
                                                        path("missing-dir/x.c") + " for writing!"});
    EXPECT_TRUE(elsewhere->has(Document::Modified));
    EXPECT_EQ(TextOf(*elsewhere), "kkk");
}

TEST_F(SaveTest, FullDiskReportsAndKeepsModified) {
    // Writing to /dev/full fails for lack of space, which the save reports as a write error.
    Document* full = FindDocument(editor, "/dev/full", true);
    CreateView(editor, *full);
    InsertChars(editor, 5, 'z');
    EXPECT_FALSE(SaveDocument(editor));
    EXPECT_EQ(script.errors(), std::vector<std::string>{"Write error. Is the disk full?"});
    EXPECT_TRUE(full->has(Document::Modified));
    EXPECT_EQ(TextOf(*full), "zzzzz");
}

TEST_F(SaveTest, AFailedWriteLeavesTheOldFileIntact) {
    openModified("old text\n");
    // 2000 lines of 'n' plus the old line come to over 6,000 bytes with CRLF endings, beyond the
    // 4,096-byte limit set below.
    for (int i = 0; i < 2000; ++i) {
        InsertChars(editor, 1, 'n');
        SplitLine(editor);
    }
    {
        // Files may not grow beyond 4 KB: the write fails half-way.
        const testing_support::ScopedFileSizeLimit limit(4096);
        EXPECT_FALSE(SaveDocument(editor));
    }
    EXPECT_EQ(script.errors(), std::vector<std::string>{"Write error. Is the disk full?"});
    EXPECT_EQ(ReadFile(document().name), "old text\n");
    EXPECT_TRUE(document().has(Document::Modified));
    // The document stays modified with all 2001 lines, so the save can be retried.
    EXPECT_EQ(document().lineCount, 2001);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "no half-written file is left behind";
}

TEST_F(SaveTest, WritingADocumentThatIsNotOpenReportsIt) {
    // Writing a name that has no open document fails, reports an internal error and creates no
    // file.
    EXPECT_FALSE(WriteDocument(editor, path("nothing.c")));
    EXPECT_EQ(script.errors(), std::vector<std::string>{"Internal error: File " +
                                                        path("nothing.c") + " does not exist!"});
    EXPECT_FALSE(std::filesystem::exists(path("nothing.c")));
}

TEST_F(SaveTest, CmsIdentificationLineGetsTheDateWithoutChangingLength) {
    // Spaces pad the date field between '$Date:' and the closing '$', leaving room for the stamp.
    const std::string line =
        "static char *_CMSID = \"$CmsFile: a $ $Date: 1999.1.1.1.1.1        $\";";
    openModified(line + "\nint x;\n", "a.c");
    ASSERT_TRUE(SaveDocument(editor));
    const std::string stamped(document().firstLine()->view());
    EXPECT_TRUE(document().has(Document::HasCmsId));
    // Stamping rewrites the field in place, so the line's length and the position of the closing
    // '$' stay the same.
    ASSERT_EQ(stamped.size(), line.size());
    const std::size_t colon = stamped.find("$Date:") + 6;
    const std::size_t dollar = stamped.find('$', colon);
    EXPECT_EQ(dollar, line.find('$', colon));
    const std::string field = stamped.substr(colon, dollar - colon);
    // The new date has five dots like the old one and no longer starts with 1999.
    EXPECT_EQ(std::count(field.begin(), field.end(), '.'), 5) << field;
    EXPECT_NE(field.find("1999"), 0u);
}

TEST_F(SaveTest, SaveAllStopsAtTheFirstRefusalAndKeepsTheActiveView) {
    // a.txt has a cut line, so saving it asks, and a refusal stops SaveAllModified before b.txt is
    // written.
    openModified(std::string(600, 'a') + "\n", "a.txt");
    openModified("b\n", "b.txt");
    EditView* active = editor.activeView;
    script.clear();
    script.answerNo();
    EXPECT_FALSE(SaveAllModified(editor));
    // The view active before the call is active again afterwards, even though saving visits a.txt.
    EXPECT_EQ(editor.activeView, active);
    EXPECT_TRUE(FindDocument(editor, path("b.txt"), false)->has(Document::Modified));
    script.answerYes();
    // With Yes, both documents are saved.
    EXPECT_TRUE(SaveAllModified(editor));
    EXPECT_EQ(ReadFile(path("b.txt")), "b\r\n");
}

} // namespace
} // namespace scrib::testing
