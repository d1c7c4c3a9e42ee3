#include "engine/io/ZipExtractor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ZipWriter.h"
#include "engine/io/ByteViewStream.h"
#include "engine/io/Errors.h"
#include "support/EngineFixture.h"

namespace gh::test {
namespace {

namespace fs = std::filesystem;

// Every file below `root` by relative path, with its size.
std::map<std::string, uintmax_t> Sizes(const fs::path& root) {
    std::map<std::string, uintmax_t> out;
    for (auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out[fs::relative(e.path(), root).generic_string()] = e.file_size();
    return out;
}

class ZipExtractorTest : public ::testing::Test {
protected:
    TempDir dir;
    LogCapture log{true};
    std::vector<std::string> failures;

    ZipExtractor::Result Extract(const std::string& zip, int64_t limit) {
        ByteViewStream in(zip);
        ZipExtractor::Options options;
        options.maxTotalBytes = limit;
        return ZipExtractor::Extract(
            in, (dir.path() / "out").string(), [this](const std::string& f) { failures.push_back(f); },
            options);
    }
};

TEST(ZipExtractorNames, OnlyNamesBelowTheFolderAreKept) {
    const std::pair<const char*, const char*> cases[] = {
        {"a/b/c.txt", "a/b/c.txt"}, {"a\\b\\c.txt", "a/b/c.txt"},
        {"./a.txt", "./a.txt"},     {"..a/b..", "..a/b.."},
        {"../e.txt", ""},           {"a/../../x", ""},
        {"a\\..\\..\\x", ""},       {"/abs.txt", ""},
        {"\\abs.txt", ""},          {"C:/drive.txt", ""},
        {"C:drive.txt", ""},        {"..", ""},
    };
    for (const auto& [name, want] : cases) EXPECT_EQ(ZipExtractor::SafeEntryName(name), want) << name;
    EXPECT_EQ(ZipExtractor::SafeEntryName(std::string("a\0b", 3)), "");
}

TEST_F(ZipExtractorTest, TheBytesOfAnArchiveAreBoundedWhateverItsEntriesDeclare) {
    ZipWriter zip;
    zip.Add("a.bin", std::string(60, 'a'));
    zip.Add("b.bin", std::string(60, 'b'));  // would pass the bound of 100
    zip.Add("c.bin", std::string(10, 'c'));
    zip.Add("bomb.bin", std::string(8 << 20, '\0'));  // a few KiB compressed, 8 MiB expanded
    ZipExtractor::Result r = Extract(zip.Finish(), 100);
    EXPECT_EQ(r.files, 2);
    EXPECT_EQ(r.failed, 2);
    EXPECT_EQ(Sizes(dir.path() / "out"), (std::map<std::string, uintmax_t>{{"a.bin", 60}, {"c.bin", 10}}));
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0].find("b.bin expands past the limit of 100 bytes"), std::string::npos)
        << failures[0];
    EXPECT_NE(failures[1].find("bomb.bin"), std::string::npos) << failures[1];
}

TEST_F(ZipExtractorTest, CountsWhatItWroteSkippedAndFailed) {
    fs::create_directories(dir.path() / "out" / "taken");
    ZipWriter zip;
    zip.AddFolder("f");
    zip.Add("f/x.txt", "x");
    zip.Add("../up.txt", "u");
    zip.AddLink("l", "/etc");
    zip.Add("taken", "a folder is in the way");
    ZipExtractor::Result r = Extract(zip.Finish(), ZipExtractor::kDefaultMaxTotalBytes);
    EXPECT_EQ(r.files, 1);
    EXPECT_EQ(r.folders, 1);
    EXPECT_EQ(r.skipped, 2);
    EXPECT_EQ(r.failed, 1);
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "out" / "l")));
}

TEST_F(ZipExtractorTest, AStreamIsReadFromItsPositionOn) {
    ZipWriter zip;
    zip.AddLink("l", "/etc");
    zip.Add("f.txt", "f");
    std::istringstream in("PREFIX" + zip.Finish());
    in.seekg(6);
    ZipExtractor::Result r = ZipExtractor::Extract(in, (dir.path() / "out").string(), nullptr);
    EXPECT_EQ(r.files, 1);
    EXPECT_EQ(r.skipped, 1) << "the link is known from the directory behind the prefix";
}

}  // namespace
}  // namespace gh::test
