// The release pieces the pack tool builds, and the update view reading them as an update server serves
// them.
#include "ReleasePacker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/ByteViewStream.h"
#include "engine/io/Ed25519.h"
#include "engine/io/FileUtil.h"
#include "engine/io/ZipEntryReader.h"
#include "update/UICheckUpdate.h"
#include "update/UpdateFixture.h"

namespace gh {
namespace {

using test::ListOf;
using test::Md5;

// The entries of a zip, in stored order, with their contents.
std::vector<std::pair<std::string, std::string>> Entries(const std::string& zip) {
    std::vector<std::pair<std::string, std::string>> out;
    ZipEntryReader reader;
    // A zip that cannot be opened gives an empty result, which then fails the caller's comparison.
    if (!reader.OpenMemory(zip, nullptr)) return out;
    ZipEntryReader::Entry e;
    // Stops at the first status other than Ok, so a damaged zip yields just the entries before the
    // damage.
    while (reader.Next(e, nullptr) == ZipEntryReader::Status::Ok) {
        std::string data;
        char buf[4096];
        // Read returns the number of bytes it delivered; zero or less ends the entry, so contents
        // longer than the buffer are joined from several reads.
        for (std::ptrdiff_t n; (n = reader.Read(buf, sizeof buf, nullptr)) > 0;) data.append(buf, n);
        out.emplace_back(e.name, data);
    }
    return out;
}

// The two texts are the halves of one pair, the seed and then its public key. They have to stay
// matched, because the tests verify with the second what was signed with the first.
Ed25519::PrivateKey TestKey() {
    return {*Ed25519::KeyFromHex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60"),
            *Ed25519::KeyFromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a")};
}

class ReleasePackerTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // The content has a subfolder of its own, so trees written elsewhere in the temporary folder
    // are not packed as content.
    std::string Folder() const { return (dir.path() / "content").string(); }
    // Covers a nested file, a name without an extension and a top-level file, plus the two
    // reserved names that the packer has to leave out.
    void Content() {
        dir.Write("content/Lua/Global/LGameMgr.lua", "game");
        dir.Write("content/ui/hall", "archive");
        dir.Write("content/a.txt", "a");
        dir.Write("content/md5files.txt", "left out");
        dir.Write("content/tmp.zip", "left out");
    }
};

// Files are stored in byte order of their paths, so the capital L of Lua comes before a.txt. The
// md5files.txt in the zip is the generated list, not the one lying in the content folder.
TEST_F(ReleasePackerTest, ResZipHoldsEveryFileAndItsListLast) {
    Content();
    std::string error;
    std::optional<std::string> zip = ReleasePacker::BuildResZip(Folder(), "1.23", &error);
    ASSERT_TRUE(zip) << error;
    // The list is the version line followed by one line per file, each an md5, a space and the
    // path.
    const std::string list = "1.23\n" + Md5("game") + " Lua/Global/LGameMgr.lua\n" + Md5("a") + " a.txt\n" +
                             Md5("archive") + " ui/hall\n";
    EXPECT_EQ(Entries(*zip),
              (std::vector<std::pair<std::string, std::string>>{{"Lua/Global/LGameMgr.lua", "game"},
                                                                {"a.txt", "a"},
                                                                {"ui/hall", "archive"},
                                                                {"md5files.txt", list}}));
}

TEST_F(ReleasePackerTest, AnUpdateTreeHasAZipPerFileAListAndItsSignature) {
    Content();
    const std::string out = (dir.path() / "tree").string();
    const Ed25519::PrivateKey key = TestKey();
    std::string error;
    ASSERT_TRUE(ReleasePacker::BuildUpdateTree(Folder(), "2.0", out, &key, &error)) << error;
    const std::string list = *FileUtil::ReadAll(out + "/md5files.txt");
    EXPECT_EQ(list.substr(0, 4), "2.0\n");
    // The signature covers the exact bytes of the list file, so changing even a line end would
    // break it.
    EXPECT_TRUE(Ed25519::Verify(key.publicKey, list, *FileUtil::ReadAll(out + "/md5files.txt.sig")));
    // The entry carries just the file name, since the folder is already part of the zip's own
    // path. The zip's name swaps the extension for .zip, or appends it where there is none, as
    // with hall.
    EXPECT_EQ(Entries(*FileUtil::ReadAll(out + "/StreamingAssets/Lua/Global/LGameMgr.zip")),
              (std::vector<std::pair<std::string, std::string>>{{"LGameMgr.lua", "game"}}));
    EXPECT_EQ(Entries(*FileUtil::ReadAll(out + "/StreamingAssets/ui/hall.zip")),
              (std::vector<std::pair<std::string, std::string>>{{"hall", "archive"}}));
    EXPECT_TRUE(FileUtil::Exists(out + "/StreamingAssets/a.zip"));
    // Unsigned without a key.
    ASSERT_TRUE(ReleasePacker::BuildUpdateTree(Folder(), "2.0", out + "2", nullptr, &error)) << error;
    // The second tree goes to a different folder, so a signature from the first build cannot be
    // mistaken for one here.
    EXPECT_FALSE(FileUtil::Exists(out + "2/md5files.txt.sig"));
}

// A space in a path would split a list line into too many parts. A.lua and A.txt would both become
// A.zip, so one would overwrite the other.
TEST_F(ReleasePackerTest, ContentTheListCannotCarryIsRefused) {
    struct Case {
        const char* file;
        const char* second;  // another file, or nullptr
        const char* why;
    } cases[] = {
        {"with space.txt", nullptr, "cannot carry the path"},
        {"Lua/A.lua", "Lua/A.txt", "two files share the zip StreamingAssets/Lua/A.zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Clears the previous case's files, which could otherwise cause the refusal in place of
        // this case's own.
        std::filesystem::remove_all(Folder());
        dir.Write(std::string("content/") + c.file, "x");
        if (c.second) dir.Write(std::string("content/") + c.second, "y");
        std::string error;
        EXPECT_FALSE(
            ReleasePacker::BuildUpdateTree(Folder(), "1.0", (dir.path() / "t").string(), nullptr, &error));
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    std::string error;
    // The folder still holds the last case's files, so the version text is what makes this fail;
    // the next call fails for its missing folder.
    EXPECT_FALSE(ReleasePacker::BuildResZip(Folder(), "not a version", &error));
    EXPECT_FALSE(ReleasePacker::BuildResZip((dir.path() / "none").string(), "1.0", &error));
}

// The view against a tree served as a folder, as the development server serves it.
class ReleaseUpdateTest : public test::UpdateTest {};

TEST_F(ReleaseUpdateTest, TheViewInstallsAPackedReleaseAndTheNextStartNeedsNothing) {
    dir.Write("v1/Lua/Global/LGameMgr.lua", "print('game started: v1') return {Start = function() end}");
    dir.Write("v1/ui/a.txt", "one");
    dir.Write("v2/Lua/Global/LGameMgr.lua", "print('game started: v2') return {Start = function() end}");
    dir.Write("v2/ui/a.txt", "one");
    dir.Write("v2/ui/new.txt", "new");
    std::string error;
    std::optional<std::string> res = ReleasePacker::BuildResZip((dir.path() / "v1").string(), "1.0", &error);
    ASSERT_TRUE(res) << error;
    BuiltInZip(*res);
    const Ed25519::PrivateKey key = TestKey();
    // Both releases have version 1.0: what gets updated is decided by the md5s, not by a higher
    // version. The changed script and new.txt differ while ui/a.txt is the same, hence two files
    // in the question below.
    ASSERT_TRUE(ReleasePacker::BuildUpdateTree((dir.path() / "v2").string(), "1.0",
                                               (dir.path() / "srv" / "Android").string(), &key, &error))
        << error;
    server->ServeFolder((dir.path() / "srv").string());
    // With the public key in its configuration, the view accepts the list only together with a
    // matching signature.
    AppVersion("1.0", R"({"update": {"publicKey": ")" + Ed25519::ToHex(key.publicKey) + "\"}}");

    ASSERT_NE(Boot(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return BoxShown(); }));
    EXPECT_EQ(Answer(true), "当前有2个文件需要更新,点击确定开始更新\n(取消将退出游戏)");
    ASSERT_TRUE(StepUntil([&] { return GameStarted(); }));
    EXPECT_TRUE(log.ContainsSubstring("game started: v2"));
    EXPECT_EQ(ReadData("ui/new.txt"), "new");
    // The saved list equals the server's byte for byte, so a next start would find no difference
    // to fetch.
    EXPECT_EQ(ReadData("md5files.txt"),
              *FileUtil::ReadAll((dir.path() / "srv/Android/md5files.txt").string()));
}

}  // namespace
}  // namespace gh
