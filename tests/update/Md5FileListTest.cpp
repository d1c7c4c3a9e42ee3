/*
 * Checks how an md5 list decides which files an update has to fetch, from reading version numbers
 * to writing the list back to disk. The flow is local list first, then the server's list, then
 * TakeNextFile, MarkUpdated and SaveLocalMd5File. The server comparison reads the table that the
 * local step filled, so tests that need old entries load them before calling CheckFilesNeedUpdate.
 * The fixture supplies a temporary folder and a log capture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/io/Errors.h"
#include "engine/log/Log.h"
#include "support/EngineFixture.h"
#include "update/Md5FileList.h"

namespace gh {
namespace {

using Table = std::map<std::string, std::string>;

// Copies the pending files into a vector, keeping order and duplicates, so a test can compare them
// with a literal.
std::vector<std::string> Queue(const Md5FileList& l) {
    return {l.m_filesNeedUpdate.begin(), l.m_filesNeedUpdate.end()};
}

// The number is the version in hundredths, worked out in float. 0.52999 gives 53, so the rest is
// not simply cut off, and -1.5 gives -149, so it is not plain rounding either.
TEST(VersionNumber, SinglePrecisionRule) {
    // 1e8 in hundredths is 10,000,000,000, above the 2,147,483,647 an int32_t can hold. Such
    // texts, and nan, give the lowest value instead of a wrapped one.
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* text;
        int32_t number;
    };
    const Case cases[] = {
        {"1.23", 123},
        {"1.234", 123},
        {"2", 200},
        {"0.52999", 53},
        {"1.2", 120},
        {"0", 0},
        {"0.29", 29},
        {"0.005", 0},
        {" 1.23\r", 123},  // a list written with CRLF line ends
        {"+2.5", 250},
        {"-1.5", -149},
        {"1e1", 1000},
        // In double precision this would be 16777215: 167772.15 is 167772.15625 as a float, and the
        // product rounds to 16777216.
        {"167772.15", 16777216},
        // Beyond the 32-bit range, infinity included.
        {"1e8", kMin},
        {"1e39", kMin},
        {"inf", kMin},
        {"nan", kMin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Md5FileList::VersionNumber(c.text), c.number);
    }
}

TEST(VersionNumber, TextsThatAreNoNumberFail) {
    // The whole text has to be a number: 1.2.3 and "1.0 beta" begin with a valid one and still
    // fail. Only white space around the number is let through, as the cases above show.
    for (const char* text : {"", " ", "abc", "1.2.3", "1,23", "v1.0", "1.0 beta", "+-1", "1.23 x"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Md5FileList::VersionNumber(text), FormatError);
    }
    EXPECT_THROW(Md5FileList("one", "/tmp/"), FormatError) << "the app's own version text";
}

class Md5FileListTest : public ::testing::Test {
protected:
    test::TempDir dir;
    LogCapture log{true};
    std::string Folder() const { return dir.str() + "/"; }
};

// A list is current when its number is not 0 and not below the app's: 1.3 is 130 against 123 and
// passes, 1.2 is 120 and does not. The table fills whenever the number is not below the app's,
// which is why 0 against 0 fills it and still returns false.
TEST_F(Md5FileListTest, LocalListIsCurrentFromTheAppsVersionOn) {
    struct Case {
        const char* app;
        std::optional<std::string> list;
        bool current;
        bool filled;  // whether the local table took the entries
    };
    const Case cases[] = {
        {"1.23", "1.23\naaa Lua/Main.lua\n", true, true},
        {"1.23", "1.3\naaa Lua/Main.lua\n", true, true},
        {"1.23", "1.2\naaa Lua/Main.lua\n", false, false},
        {"1.23", "0\naaa Lua/Main.lua\n", false, false},
        {"0", "0\naaa Lua/Main.lua\n", false, true},  // a list of version 0 is never current
        {"1.23", std::nullopt, false, false},
        {"1.23", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.app) + " / " + (c.list ? *c.list : "(none)"));
        Md5FileList list(c.app, Folder());
        EXPECT_EQ(list.IsLocalListCurrent(c.list), c.current);
        EXPECT_EQ(list.m_localFiles.size(), c.filled ? 1u : 0u);
    }
    Md5FileList list("1.23", Folder());
    int32_t version = -1;
    // The version is handed out even when the answer is false; -1 beforehand shows that the call
    // wrote it.
    list.IsLocalListCurrent(std::string("1.2\n"), &version);
    EXPECT_EQ(version, 120);
    // An unreadable version line throws, while an absent or empty list merely counts as not
    // current.
    EXPECT_THROW(list.IsLocalListCurrent(std::string("garbage\naaa x\n")), FormatError);
}

// An entry is an md5, one space and a path, so lines with no space or with two are dropped, and
// the version line leaves no entry. The later a.lua replaces the earlier one, and a leading space
// gives an empty md5.
TEST_F(Md5FileListTest, LocalEntriesParseLineByLine) {
    Md5FileList list("1.0", Folder());
    list.SetLocalMd5Info(
        Md5FileList::SplitLines("1.0\n"
                                "m1 a.lua\r\n"
                                "m2 dir/b.zip\n"
                                "\n"
                                "single\n"
                                "m3 has space.txt\n"
                                "m4 a.lua\n"
                                " nomd5\n"));
    EXPECT_EQ(list.m_localFiles, (Table{{"a.lua", "m4"}, {"dir/b.zip", "m2"}, {"nomd5", ""}}));
}

// Lua/New.lua is listed twice, so it is queued twice while its pending md5 is the later n2: four
// queued, three table entries. The line with two spaces, the one without a space and the one with
// an empty path are skipped.
TEST_F(Md5FileListTest, ChangedServerEntriesAreQueuedInListOrder) {
    Md5FileList list("1.23", Folder());
    // The list has the app's own version, so this call also fills the table that the server's
    // entries are compared with.
    list.IsLocalListCurrent(
        std::string("1.23\n"
                    "same Lua/Same.lua\n"
                    "old Lua/Changed.lua\n"
                    "abc Lua/Case.lua\r\n"
                    "keep Lua/OnlyLocal.lua\n"));
    const size_t queued = list.CheckFilesNeedUpdate(
        "1.23\r\n"
        "same Lua/Same.lua\r\n"
        "new Lua/Changed.lua\r\n"
        "ABC Lua/Case.lua\r\n"
        "n1 Lua/New.lua\r\n"
        "bad has space.lua\r\n"
        "lonely\r\n"
        "nopath \r\n"
        "n2 Lua/New.lua\r\n");
    EXPECT_EQ(queued, 4u);
    EXPECT_EQ(Queue(list),
              (std::vector<std::string>{"Lua/Changed.lua", "Lua/Case.lua", "Lua/New.lua", "Lua/New.lua"}));
    EXPECT_EQ(list.m_UpdateFileMd5,
              (Table{{"Lua/Changed.lua", "new"}, {"Lua/Case.lua", "ABC"}, {"Lua/New.lua", "n2"}}));
    EXPECT_EQ(list.m_localFiles.at("Lua/OnlyLocal.lua"), "keep") << "the update never drops local entries";
}

TEST_F(Md5FileListTest, ServerListsBelowTheAppQueueNothing) {
    // A version line that cannot be read counts as 0 here instead of throwing, so it falls below
    // 1.23. In the last text the entry itself stands where the version belongs.
    for (const char* server : {"1.22\nx a.lua\n", "no version\nx a.lua\n", "", "x a.lua\n"}) {
        SCOPED_TRACE(server);
        Md5FileList list("1.23", Folder());
        EXPECT_EQ(list.CheckFilesNeedUpdate(server), 0u);
        EXPECT_TRUE(list.m_filesNeedUpdate.empty());
    }
    Md5FileList zero("0", Folder());
    EXPECT_EQ(zero.CheckFilesNeedUpdate("unversioned\nx a.lua\n"), 1u) << "version 0 is not below version 0";
}

TEST_F(Md5FileListTest, ServerPathsThatAreNotPlainFilesOfTheFolderAreRefused) {
    Md5FileList list("1.0", Folder());
    EXPECT_EQ(list.CheckFilesNeedUpdate("1.0\n"
                                        "m ../outside.lua\n"
                                        "m ../../evil.lua\n"
                                        "m /etc/passwd\n"
                                        "m Lua/../../x\n"
                                        "m Lua\\ok.lua\n"
                                        "m C:/x.lua\n"
                                        "m md5files.txt\n"
                                        "m tmp.zip\n"
                                        "m Lua/tmp.zip\n"
                                        "m Lua/ok.lua\n"),
              2u);
    EXPECT_EQ(Queue(list), (std::vector<std::string>{"Lua/tmp.zip", "Lua/ok.lua"}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 8);
    EXPECT_TRUE(
        log.ContainsSubstring("md5 list entry skipped, its path leaves the download folder: ../../evil.lua"));
    EXPECT_TRUE(log.ContainsSubstring("md5 list entry skipped, the update keeps that file: md5files.txt"));
}

// Letter case is ignored only when the listed text has the form of a digest; the 31-character one
// and "opaque" are compared as they stand.
TEST(Md5FileListDigest, ListedMd5sOfDigestFormMatchWithoutLetterCase) {
    const std::string actual = "900150983cd24fb0d6963f7d28e17f72";
    const std::pair<const char*, bool> cases[] = {
        {"900150983cd24fb0d6963f7d28e17f72", true},
        {"900150983CD24FB0D6963F7D28E17F72", true},
        {"900150983cd24fb0d6963f7d28e17f73", false},
        {"900150983cd24fb0d6963f7d28e17f7", false},  // not of digest form: compared exactly
        {"", false},
        {"x", false},
    };
    for (const auto& [listed, match] : cases)
        EXPECT_EQ(Md5FileList::MatchesDigest(listed, actual), match) << listed;
    EXPECT_TRUE(Md5FileList::MatchesDigest("opaque", "opaque"));
}

TEST_F(Md5FileListTest, DownloadsUpdateTheTableAtOnceAndTheFileWhenSaved) {
    const std::string path = Folder() + "md5files.txt";
    // A built-in list one version behind the app: stale at every start until it is rewritten.
    dir.Write("md5files.txt", "1.2\nold Lua/A.lua\nkeep Lua/Gone.lua\n");
    Md5FileList list("1.23", Folder());
    EXPECT_EQ(list.m_md5InfoDir, path);
    EXPECT_FALSE(list.IsLocalListCurrent(list.ReadLocalMd5Txt()));
    // The list's 120 is below the app's 123, so the check above left the table empty and the
    // entries have to be loaded here.
    list.SetLocalMd5Info(Md5FileList::SplitLines(*list.ReadLocalMd5Txt()));

    ASSERT_EQ(list.CheckFilesNeedUpdate("1.23\nnew Lua/A.lua\nb Lua/B.lua\n"), 2u);
    EXPECT_EQ(list.TakeNextFile(), "Lua/A.lua");
    EXPECT_EQ(list.m_localFiles.at("Lua/A.lua"), "old") << "not installed yet";
    EXPECT_EQ(list.PendingMd5("Lua/A.lua"), "new");
    // Moves the pending md5 into the local table; the file on disk stays as it was until the save
    // below.
    list.MarkUpdated("Lua/A.lua");
    EXPECT_EQ(list.m_localFiles.at("Lua/A.lua"), "new");
    EXPECT_EQ(test::ReadFile(path), "1.2\nold Lua/A.lua\nkeep Lua/Gone.lua\n")
        << "the file follows only once saved";

    // The save writes the app's version in place of 1.2. Lua/B.lua is absent because it was not
    // marked as updated.
    list.SaveLocalMd5File();
    EXPECT_EQ(test::ReadFile(path), "1.23\nnew Lua/A.lua\nkeep Lua/Gone.lua\n");

    // A fresh start reads the rewritten list as current, with the same table.
    Md5FileList next("1.23", Folder());
    EXPECT_TRUE(next.IsLocalListCurrent(next.ReadLocalMd5Txt()));
    EXPECT_EQ(next.m_localFiles, (Table{{"Lua/A.lua", "new"}, {"Lua/Gone.lua", "keep"}}));
    // Lua/B.lua was queued but never taken: a later start queues it again.
    EXPECT_EQ(next.CheckFilesNeedUpdate("1.23\nnew Lua/A.lua\nb Lua/B.lua\n"), 1u);

    EXPECT_EQ(list.TakeNextFile(), "Lua/B.lua");
    EXPECT_EQ(list.TakeNextFile(), std::nullopt);
}

TEST_F(Md5FileListTest, MissingListReadsAsNone) {
    // The folder does not exist, so both the read and the later write fail.
    Md5FileList list("1.0", Folder() + "nowhere/");
    EXPECT_EQ(list.ReadLocalMd5Txt(), std::nullopt);
    list.SaveLocalMd5File();
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "a failed write is logged, not thrown";
}

}  // namespace
}  // namespace gh
