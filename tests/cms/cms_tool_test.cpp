// The cms command line: outputs and exit codes as a script sees them.
#include "platform/process.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace scrib::cms {
namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

class CmsTool : public testing::Test {
protected:
    void SetUp() override {
        const char* root = std::getenv("SCRIB_ROOT");
        ASSERT_NE(root, nullptr);
        cms_ = std::string(root) + "/bin/cms";
    }

    // Runs cms with `args`, and `input` on its standard input; its standard
    // output is left in out_.
    int run(std::vector<std::string> args, std::optional<std::string> input = std::nullopt) {
        args.insert(args.begin(), cms_);
        platform::ProcessOptions options;
        options.workingDirectory = dir_.path().string();
        options.input = platform::StreamSpec::null();
        if (input) {
            write("stdin", *input);
            options.input = platform::StreamSpec::file(dir_.file("stdin"));
        }
        options.output = platform::StreamSpec::file(dir_.file("stdout"));
        options.error = platform::StreamSpec::file(dir_.file("stderr"));
        std::unique_ptr<platform::Process> process = platform::Process::start(args, options);
        if (!process)
            return -1;
        process->wait();
        out_ = ReadFile(dir_.file("stdout"));
        err_ = ReadFile(dir_.file("stderr"));
        return process->exitCode();
    }

    void write(const char* name, std::string_view bytes) { WriteFile(dir_.file(name), bytes); }

    testing_support::TempDir dir_;
    std::string cms_;
    std::string out_, err_;
};

TEST_F(CmsTool, DiffExitCodesAndScript) {
    write("a", "one\ntwo words\nthree\n");
    write("b", "one\nTWO \t WORDS\nthree\nfour\n");
    write("c", "one\r\ntwo words\r\nthree\r\n");
    EXPECT_EQ(run({"diff", "a", "c"}), 0);
    EXPECT_EQ(out_, "");
    EXPECT_EQ(run({"diff", "a", "b"}), 1);
    EXPECT_EQ(out_, "d2 1\r\na2 1\r\nTWO \t WORDS\r\na3 1\r\nfour\r\n");
    EXPECT_EQ(run({"diff", "-b", "-i", "a", "b"}), 1);
    EXPECT_EQ(out_, "a3 1\r\nfour\r\n");
    EXPECT_EQ(run({"diff", "a", "missing"}), 2);
    EXPECT_NE(err_.find("File missing not found!"), std::string::npos);
}

// Two trees: one line per file with the directory names as given, exit 1 when
// anything differs; a directory against a file is refused.
TEST_F(CmsTool, DiffOfTwoDirectories) {
    std::filesystem::create_directories(dir_.file("old/src"));
    std::filesystem::create_directories(dir_.file("new/src"));
    write("old/src/a.c", "int a;\n");
    write("new/src/a.c", "int a;\n");
    write("old/b.c", "1\n");
    write("new/b.c", "2\n");
    write("old/gone.c", "");
    write("new/added.c", "");
    EXPECT_EQ(run({"diff", "old", "new"}), 1);
    EXPECT_EQ(out_, "added.c: only in new\nb.c: different\ngone.c: only in old\n"
                    "src/a.c: identical\n");
    write("new/b.c", "1\n");
    write("new/gone.c", "");
    std::filesystem::remove(dir_.file("new/added.c"));
    EXPECT_EQ(run({"diff", "old/", "new"}), 0);
    EXPECT_EQ(out_, "b.c: identical\ngone.c: identical\nsrc/a.c: identical\n");
    EXPECT_EQ(run({"diff", "old", "new/b.c"}), 2);
    EXPECT_NE(err_.find("old is a directory, but new/b.c is not"), std::string::npos) << err_;
}

TEST_F(CmsTool, PatchMadeByDiffIsApplied) {
    write("a", "one\ntwo\n");
    write("b", "one\n@\ntwo\n");
    ASSERT_EQ(run({"diff", "--patch", "a", "b"}), 1);
    write("fix", out_);
    EXPECT_EQ(run({"apply", "fix", "a", "out"}), 0);
    EXPECT_EQ(ReadFile(dir_.file("out")), "one\r\n@\r\ntwo\r\n");

    write("other", "one\ntwo\nthree\n");
    EXPECT_EQ(run({"apply", "fix", "other", "out2"}), 2);
    EXPECT_NE(err_.find("Source file CRC differs! Continue? no"), std::string::npos);
    EXPECT_EQ(run({"apply", "-f", "fix", "other", "out2"}), 2);
    EXPECT_NE(err_.find("Result CRC differs from expected!"), std::string::npos);
    EXPECT_EQ(ReadFile(dir_.file("out2")), "one\r\n@\r\ntwo\r\nthree\r\n");
}

TEST_F(CmsTool, CatAndLogReadArchives) {
    write("FOO.C",
          "This is a CMS file. Do NOT edit!\r\nHead 1.2;\r\nAccess ;\r\nRevNames REL:1.1;\r\n"
          "Locks JOE:1.2;\r\nCmsVersion 2;\r\nBinary 0;\r\n"
          "1.2 Date 1998.3.5.14.7.9; Author JOE; State Exp; Branches ; Next 1.1;\r\n"
          "1.1 Date 1998.3.1.9.0.0; Author ANN; State Exp; Branches ; Next ;\r\n"
          "Description @first@\r\n1.2 Log @second version@ Text @new\r\n@\r\n"
          "1.1 Log @first version@ Text @d1 1\r\na1 1\r\nold\r\n@\r\n");
    EXPECT_EQ(run({"cat", "FOO.C"}), 0);
    EXPECT_EQ(out_, "new\r\n");
    EXPECT_EQ(run({"cat", "-r", "REL", "FOO.C"}), 0);
    EXPECT_EQ(out_, "old\r\n");
    EXPECT_EQ(run({"cat", "-r", "1.3", "FOO.C"}), 2);
    EXPECT_NE(err_.find("Revision 1.3 does not exist"), std::string::npos);

    EXPECT_EQ(run({"log", "FOO.C"}), 0);
    EXPECT_NE(out_.find("revision 1.2\tlocked by: JOE\r\ndate: 1998.3.5.14.7.9;  author: JOE;  "
                        "state: Exp\r\nsecond version\r\n"),
              std::string::npos);
    EXPECT_NE(out_.find("author: ANN"), std::string::npos);
    EXPECT_NE(out_.find("symbolic names: REL:1.1"), std::string::npos);
}

TEST_F(CmsTool, BinaryArchiveIsDecodedOnCat) {
    // "abc" uuencoded; the archive says Binary 1.
    write("X.BMP", "This is a CMS file. Do NOT edit!\nHead 1.1;\nAccess ;\nRevNames ;\nLocks ;\n"
                   "CmsVersion 2;\nBinary 1;\n"
                   "1.1 Date 1998.3.1.9.0.0; Author ANN; State Exp; Branches ; Next ;\n"
                   "Description @@\n1.1 Log @@ Text @\nbegin 0666 X.UUE\n#86)C\n`\nend\n@\n");
    EXPECT_EQ(run({"cat", "X.BMP"}), 0);
    EXPECT_EQ(out_, "abc");
}

TEST_F(CmsTool, UsageErrorsAndHelp) {
    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(out_.find("cms diff [-b] [-i] [--patch] OLD NEW"), std::string::npos);
    const std::vector<std::vector<std::string>> wrong = {
        {}, {"frobnicate"}, {"diff", "a"}, {"diff", "-x", "a", "b"}, {"cat"}, {"apply", "a", "b"}};
    for (const std::vector<std::string>& args : wrong) {
        EXPECT_EQ(run(args), 2);
        EXPECT_NE(err_.find("try 'cms --help'"), std::string::npos) << err_;
    }
    write("damaged", "This is a CMS file. Do NOT edit!\nHead 1.1\n");
    EXPECT_EQ(run({"log", "damaged"}), 2);
    EXPECT_EQ(err_, "cms: Missing ';' after head\n");
}

TEST_F(CmsTool, WorkingFilesArePutGotAndLockedWithTheIdesRules) {
    std::filesystem::create_directory(dir_.file("CMS"));
    write("FOO.C", "one\ntwo\n");
    EXPECT_EQ(run({"put", "-u", "JOE", "-m", "first", "FOO.C"}), 0);
    EXPECT_NE(out_.find("Initial revision: 1.1"), std::string::npos) << out_;
    write("FOO.C", "one\n2\n");
    EXPECT_EQ(run({"put", "-u", "JOE", "-l", "FOO.C"}), 0);
    const std::string archive = ReadFile(dir_.file("CMS/FOO.C"));
    EXPECT_NE(archive.find("Locks    JOE:1.2;"), std::string::npos);

    // Another user meets the lock in every command.
    write("FOO.C", "ann's\n");
    EXPECT_EQ(run({"put", "-u", "ANN", "FOO.C"}), 2);
    EXPECT_NE(err_.find("cms: Version 1.2 locked by JOE"), std::string::npos) << err_;
    EXPECT_EQ(run({"lock", "-u", "ANN", "FOO.C"}), 2);
    EXPECT_EQ(run({"unlock", "-u", "ANN", "FOO.C"}), 2);
    EXPECT_NE(err_.find("1.2 still locked by JOE"), std::string::npos) << err_;
    EXPECT_EQ(ReadFile(dir_.file("CMS/FOO.C")), archive);

    // Replacing a working file is asked on the terminal: no answer is No.
    EXPECT_EQ(run({"get", "-u", "JOE", "-r", "1.1", "FOO.C"}), 2);
    EXPECT_NE(err_.find("FOO.C exists already. Erase it? [y/n] no"), std::string::npos) << err_;
    EXPECT_EQ(ReadFile(dir_.file("FOO.C")), "ann's\n");
    EXPECT_EQ(run({"get", "-u", "JOE", "-r", "1.1", "FOO.C"}, "y\n"), 0);
    EXPECT_EQ(ReadFile(dir_.file("FOO.C")), "one\r\ntwo\r\n");
    EXPECT_EQ(run({"get", "-u", "JOE", "-f", "FOO.C"}), 0);
    EXPECT_EQ(ReadFile(dir_.file("FOO.C")), "one\r\n2\r\n");

    EXPECT_EQ(run({"access", "-u", "JOE", "-s", "JOE,ZOE", "FOO.C"}), 0);
    EXPECT_EQ(run({"access", "FOO.C"}), 0);
    EXPECT_EQ(out_, "FOO.C: JOE ZOE\n");
    EXPECT_EQ(run({"get", "-u", "ANN", "-f", "FOO.C"}), 2);
    EXPECT_NE(err_.find("User ANN not on the access list"), std::string::npos);
    EXPECT_EQ(run({"unlock", "-u", "JOE", "-q", "FOO.C"}), 0);
    EXPECT_EQ(out_, "Command: 'unlock':" + std::string(70 - 18, '-') + "\n");
    EXPECT_EQ(run({"access", "-u", "JOE", "-s", "", "FOO.C"}), 0);

    // The defaults: the directory CMS here and the login name.
    const passwd* entry = ::getpwuid(::geteuid());
    ASSERT_NE(entry, nullptr);
    std::string login = entry->pw_name;
    std::transform(login.begin(), login.end(), login.begin(), ::toupper);
    write("FOO.C", "three\n");
    EXPECT_EQ(run({"put", "-e", "FOO.C"}), 0);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("FOO.C")));
    const std::string log = ReadFile(dir_.file("CMS/LOGFILE.LOG"));
    EXPECT_NE(log.find(" " + login + " FOO.C\r\n"), std::string::npos) << log;
    EXPECT_EQ(run({"put"}), 2);
    EXPECT_NE(err_.find("try 'cms --help'"), std::string::npos);
}

} // namespace
} // namespace scrib::cms
