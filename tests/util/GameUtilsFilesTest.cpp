/*
 * Exercises the saving, loading, deleting, folder and MD5 helpers of GameUtils on real files in a
 * temporary folder. A test builds its paths with At, sets the scene with dir.Write or
 * std::filesystem, calls the helper and then looks at the disk mostly by other means, so that a
 * helper is not proved by its own counterpart. Failures reach the caller in three ways that the
 * tests keep apart: a failed save is only logged, a missing file loads as an empty optional, and
 * other failures throw IoError. The captured log therefore counts as a result, and its counts
 * cover everything a test did before.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/io/Errors.h"
#include "engine/log/Log.h"
#include "support/EngineFixture.h"
#include "util/GameUtils.h"

namespace gh {
namespace {

namespace fs = std::filesystem;

// Copies by length, so NULs inside a std::string argument are kept, and a char such as '\xff'
// becomes the byte 255.
std::vector<uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

// GoogleTest builds a new fixture for each test, so folder and captured log start afresh and file
// names may repeat between tests.
class GameUtilsFiles : public ::testing::Test {
protected:
    test::TempDir dir;
    LogCapture log{true};
    std::string At(const std::string& rel) const { return (dir.path() / rel).string(); }
};

// ---- Saving and loading

TEST_F(GameUtilsFiles, TextAndBytesComeBackAsSaved) {
    struct Case {
        const char* name;
        std::string content;
    };
    // The binary case passes its length, 7, because a std::string built from the bare literal
    // would end at the leading NUL and be empty.
    const Case cases[] = {
        {"plain.txt", "hello"},
        {"utf8.txt", "中文 and émoji 😀"},
        {"empty.txt", ""},
        // Every byte value, NULs included, survives the byte members.
        {"binary.bin", std::string("\0\x01\xff\r\n\0z", 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = Bytes(c.content);
        GameUtils::SaveFileBytes(At(c.name), &bytes);
        EXPECT_EQ(test::ReadFile(At(c.name)), c.content);
        auto loaded = GameUtils::LoadFileBytes(At(c.name));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(*loaded, bytes);

        // The "t-" prefix gives the text save its own file; under the same name the check could
        // pass on what the byte save had left there. Saving text does not check the encoding: the
        // binary case's 0xFF is expected on disk unchanged.
        GameUtils::SaveFileText(At(std::string("t-") + c.name), c.content);
        EXPECT_EQ(test::ReadFile(At(std::string("t-") + c.name)), c.content)
            << "no byte-order mark, nothing converted";
    }
    auto text = GameUtils::LoadFileText(At("utf8.txt"));
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "中文 and émoji 😀");
    EXPECT_TRUE(log.Lines().empty());
}

// The new content is shorter on purpose: writing over the old bytes without truncating would leave
// "newuch longer old content".
TEST_F(GameUtilsFiles, SavingReplacesTheWholeFile) {
    dir.Write("f.txt", "a much longer old content");
    GameUtils::SaveFileText(At("f.txt"), "new");
    EXPECT_EQ(test::ReadFile(At("f.txt")), "new");
}

TEST_F(GameUtilsFiles, SavingReplacesTheFileWholeAndLeavesNothingElse) {
    test::TempDir outside;
    const std::string target = outside.Write("precious.txt", "keep");
    // The target lives in a second temporary folder, so it stays out of the listing at the end of
    // the test.
    fs::create_symlink(target, At("link.txt"));
    dir.Write("f.txt", "old");
    GameUtils::SaveFileText(At("f.txt"), "new");
    // A link at the name is replaced by the file; what it pointed at stays.
    GameUtils::SaveFileText(At("link.txt"), "mine");
    EXPECT_EQ(test::ReadFile(target), "keep");
    EXPECT_FALSE(fs::is_symlink(At("link.txt")));
    EXPECT_EQ(test::ReadFile(At("link.txt")), "mine");
    // A name that is a folder cannot be written: logged, the folder stays, no temporary file is left.
    fs::create_directories(At("d"));
    GameUtils::SaveFileText(At("d"), "x");
    EXPECT_TRUE(fs::is_directory(At("d")));
    // The capture spans the whole test, so a count of 1 also shows that the two saves before the
    // folder logged no error.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before comparing. An
    // unexpected fourth name, such as a temporary file, fails the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"d", "f.txt", "link.txt"}));
}

TEST_F(GameUtilsFiles, NullDataLeavesAnExistingFileAlone) {
    dir.Write("keep.txt", "old");
    // No data is not the same as empty data: an empty string makes an empty file, as the
    // "empty.txt" case shows, while nullopt or a null pointer neither truncates nor creates one.
    GameUtils::SaveFileText(At("keep.txt"), std::nullopt);
    GameUtils::SaveFileBytes(At("keep.txt"), nullptr);
    EXPECT_EQ(test::ReadFile(At("keep.txt")), "old");
    GameUtils::SaveFileText(At("none.txt"), std::nullopt);
    EXPECT_FALSE(fs::exists(At("none.txt")));
}

TEST_F(GameUtilsFiles, SavingIntoAMissingFolderLogsOneErrorAndCreatesNothing) {
    std::vector<uint8_t> bytes = Bytes("x");
    GameUtils::SaveFileBytes(At("no/such/folder/f.bin"), &bytes);
    GameUtils::SaveFileText(At("no/other/f.txt"), "x");
    // Looks at the topmost missing folder, so that creating even the first part of the path would
    // be noticed.
    EXPECT_FALSE(fs::exists(At("no")));
    // Asserted rather than expected, because the next lines index into the log.
    ASSERT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_NE(log.Lines()[0].text.find("no/such/folder/f.bin"), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[0].text.find("No such file or directory"), std::string::npos);
}

TEST_F(GameUtilsFiles, LoadingTextDecodesUtf8) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    };
    // Some literals are split because a \x escape swallows every hexadecimal digit after it:
    // "\xBF" followed directly by "1" would be read as one escape. In the last case E4 B8 starts a
    // three-byte sequence, and the two bytes together give one U+FFFD, not two.
    const Case cases[] = {
        {"a byte-order mark is dropped",
         "\xEF\xBB\xBF"
         "1.23\n",
         "1.23\n"},
        {"only the leading mark", "a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},
        {"a malformed byte becomes U+FFFD",
         "a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"a cut sequence becomes U+FFFD", "ab\xE4\xB8", "ab\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto text = GameUtils::LoadFileText(dir.Write("t.txt", c.bytes));
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, c.text);
    }
}

TEST_F(GameUtilsFiles, MissingFilesLoadAsNothingAndFoldersFail) {
    EXPECT_FALSE(GameUtils::LoadFileText(At("missing.txt")));
    EXPECT_FALSE(GameUtils::LoadFileBytes(At("missing.bin")));
    fs::create_directories(At("folder"));
    // A folder throws where a missing file gives an empty optional, so a caller can tell "not
    // there" from "cannot be read".
    EXPECT_THROW(GameUtils::LoadFileText(At("folder")), IoError);
    EXPECT_THROW(GameUtils::LoadFileBytes(At("folder")), IoError);
}

// ---- Files and folders

TEST_F(GameUtilsFiles, ExistsAndDeleteTellFilesFromFolders) {
    dir.Write("f.txt", "x");
    fs::create_directories(At("d"));
    EXPECT_TRUE(GameUtils::FileExists(At("f.txt")));
    EXPECT_FALSE(GameUtils::FileExists(At("d")));
    EXPECT_FALSE(GameUtils::FileExists(At("missing")));

    GameUtils::FileDelete(At("f.txt"));
    EXPECT_FALSE(fs::exists(At("f.txt")));
    // Deleting is repeatable: a file that is already gone counts as success, but a folder is
    // refused.
    EXPECT_NO_THROW(GameUtils::FileDelete(At("f.txt")));
    EXPECT_THROW(GameUtils::FileDelete(At("d")), IoError);
    EXPECT_TRUE(fs::is_directory(At("d")));
}

TEST_F(GameUtilsFiles, DeletingALinkLeavesItsTarget) {
    test::TempDir outside;
    std::string target = outside.Write("precious.txt", "keep");
    fs::create_symlink(target, At("link.txt"));
    GameUtils::FileDelete(At("link.txt"));
    // symlink_status looks at the link itself; a plain fs::exists would follow it and answer for
    // the target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(At("link.txt"))));
    EXPECT_EQ(test::ReadFile(target), "keep");
}

TEST_F(GameUtilsFiles, FoldersAreCreatedAndDeletedWithTheirContent) {
    GameUtils::CreateDirectory(At("a/b/c"));
    EXPECT_TRUE(fs::is_directory(At("a/b/c")));
    EXPECT_NO_THROW(GameUtils::CreateDirectory(At("a/b/c")));
    dir.Write("a/b/c/f.txt", "x");
    dir.Write("a/g.txt", "y");

    // A link inside is removed, never followed.
    test::TempDir outside;
    outside.Write("precious.txt", "keep");
    // The link sits inside the tree, so the recursive delete meets it on its way down; the next
    // test passes a link as the argument itself.
    fs::create_directory_symlink(outside.path(), At("a/b/out"));

    GameUtils::DeleteDirectory(At("a"));
    EXPECT_FALSE(fs::exists(At("a")));
    EXPECT_EQ(test::ReadFile(outside.path() / "precious.txt"), "keep");
    EXPECT_NO_THROW(GameUtils::DeleteDirectory(At("a")));
}

TEST_F(GameUtilsFiles, DeletingALinkToAFolderLeavesTheFolder) {
    test::TempDir outside;
    outside.Write("precious.txt", "keep");
    fs::create_directory_symlink(outside.path(), At("linked"));
    GameUtils::DeleteDirectory(At("linked"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(At("linked"))));
    EXPECT_EQ(test::ReadFile(outside.path() / "precious.txt"), "keep");
}

TEST_F(GameUtilsFiles, FolderMembersRefuseFiles) {
    dir.Write("f.txt", "x");
    EXPECT_THROW(GameUtils::CreateDirectory(At("f.txt")), IoError);
    // Here the file stands where a parent folder is needed, unlike the line before, where it has
    // the very name asked for.
    EXPECT_THROW(GameUtils::CreateDirectory(At("f.txt/sub")), IoError);
    EXPECT_THROW(GameUtils::DeleteDirectory(At("f.txt")), IoError);
    EXPECT_EQ(test::ReadFile(At("f.txt")), "x");
}

// ---- MD5

TEST_F(GameUtilsFiles, Md5IsLowerCaseHexOfTheWholeFile) {
    // Larger than one read, so the digest spans several pieces.
    std::string big(200000, '\0');
    // As 7 is odd, any 256 bytes in a row hold each byte value once, NUL included.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7 + 3) % 256);
    struct Case {
        const char* name;
        std::string content;
        const char* md5;
    };
    const Case cases[] = {
        {"empty", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"big", big, "d7f02347e9fd18d5b486e864a9d37c08"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GameUtils::MD5file(dir.Write(c.name, c.content)), c.md5);
    }
}

TEST_F(GameUtilsFiles, Md5ReadsFilesThatMayNotBeWritten) {
    const std::string path = dir.Write("ro.txt", "abc");
    // Drops all write permissions, so for an ordinary user opening the file for writing as well as
    // reading would fail.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(GameUtils::MD5file(path), "900150983cd24fb0d6963f7d28e17f72");
    // Reading leaves the file as it was.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(test::ReadFile(path), "abc");
}

TEST_F(GameUtilsFiles, Md5FailuresNameTheReason) {
    fs::create_directories(At("d"));
    for (const std::string& path : {At("missing"), At("d")}) {
        SCOPED_TRACE(path);
        try {
            GameUtils::MD5file(path);
            // Reached only when nothing was thrown. The try block is used instead of EXPECT_THROW
            // because the message is checked too.
            ADD_FAILURE() << "no error";
        } catch (const IoError& e) {
            // rfind from position 0 can match only at the start, so this tests for a prefix.
            EXPECT_EQ(std::string(e.what()).rfind("md5file() fail, error:", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace gh
