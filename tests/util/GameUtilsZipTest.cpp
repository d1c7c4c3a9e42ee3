/*
 * Extracts zip archives built in memory into a temporary folder and compares the whole resulting
 * tree, so that extra files are noticed as well as missing ones. Archives come either from
 * ZipWriter or from MakeStoredZip, which writes the format by hand to allow a wrong check sum. The
 * tests go through the byte, file and stream entry points of GameUtils. They fix three kinds of
 * outcome: entries that are skipped silently, entries that are logged while the rest goes on, and
 * faults that end the extraction with an IoError. The output folder does not exist when a test
 * starts, unless the test makes it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ZipWriter.h"
#include "engine/io/Errors.h"
#include "engine/io/MemoryStream.h"
#include "engine/log/Log.h"
#include "support/EngineFixture.h"
#include "util/GameUtils.h"

namespace gh {
namespace {

namespace fs = std::filesystem;

// Every file below `root`, by relative path, with its content.
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> out;
    // A missing root gives the same empty map as an empty folder, so tests that ask whether the
    // folder was made use fs::exists.
    if (!fs::exists(root)) return out;
    for (auto& e : fs::recursive_directory_iterator(root)) {
        std::string rel = fs::relative(e.path(), root).generic_string();
        // Links are sorted out first because is_directory follows them and would list a link to a
        // folder as a folder. The iterator does not descend into linked folders by default.
        if (e.is_symlink())
            out[rel] = "-> link";
        else if (e.is_directory())
            out[rel + "/"] = "";
        else
            out[rel] = test::ReadFile(e.path());
    }
    return out;
}

// One entry to be packed. For a link, data holds the target; for a folder it is ignored. The
// default kind lets a plain name and content pair stand for a file.
struct ZipEntry {
    std::string name;
    std::string data;
    enum { File, Folder, Link } kind = File;
};

std::string MakeZip(const std::vector<ZipEntry>& entries, bool deflate = true) {
    ZipWriter w(deflate);
    for (const ZipEntry& e : entries) {
        bool ok = e.kind == ZipEntry::Folder ? w.AddFolder(e.name)
                  : e.kind == ZipEntry::Link ? w.AddLink(e.name, e.data)
                                             : w.Add(e.name, e.data);
        // A refused entry is reported by name here, so that a faulty archive is not mistaken for a
        // faulty extraction.
        EXPECT_TRUE(ok) << e.name;
    }
    return w.Finish();
}

std::vector<uint8_t> ToBytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// Leaves out the lines of other levels, so that a test on errors does not break when something
// harmless is logged.
std::vector<std::string> ErrorLines(const LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& l : log.Lines())
        if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
}

class GameUtilsZip : public ::testing::Test {
protected:
    test::TempDir dir;
    LogCapture log{true};
    // Only the path; nothing creates the folder here, and some tests rely on its absence.
    fs::path out() const { return dir.path() / "out"; }

    void UnzipBytes(const std::string& zip, const std::string& outputPath) {
        std::vector<uint8_t> bytes = ToBytes(zip);
        GameUtils::UnzipFileByBytes(&bytes, outputPath);
    }
};

TEST_F(GameUtilsZip, ExtractsEveryEntryWithTheFoldersOnTheWay) {
    const std::vector<ZipEntry> entries = {
        {"top.txt", "top"},
        {"a/b/c.txt", "deep"},  // no folder entries for a or a/b
        {"empty.txt", ""},
        {"folder", "", ZipEntry::Folder},
        {"中文/名字.txt", "unicode name"},
    };
    const std::map<std::string, std::string> want = {
        {"top.txt", "top"}, {"a/", ""},      {"a/b/", ""},  {"a/b/c.txt", "deep"},
        {"empty.txt", ""},  {"folder/", ""}, {"中文/", ""}, {"中文/名字.txt", "unicode name"},
    };
    for (bool deflate : {true, false}) {
        SCOPED_TRACE(deflate ? "deflated" : "stored");
        // Clears the first round's files, or the stored archive could pass on what the deflated
        // one left behind.
        fs::remove_all(out());
        UnzipBytes(MakeZip(entries, deflate), out().string());
        EXPECT_EQ(Tree(out()), want);
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(GameUtilsZip, OutputPathFormsMeetInTheSameFolder) {
    const std::string zip = MakeZip({{"sub/f.txt", "x"}});
    const std::string base = dir.str();
    // A backslash is an ordinary character in file names on some platforms, so the last two forms
    // reach the same folder only if the function treats it as a separator itself.
    const std::string forms[] = {base + "/out", base + "/out/", base + "\\out", base + "\\out\\"};
    for (const std::string& form : forms) {
        SCOPED_TRACE(form);
        fs::remove_all(out());
        UnzipBytes(zip, form);
        EXPECT_EQ(Tree(out()), (std::map<std::string, std::string>{{"sub/", ""}, {"sub/f.txt", "x"}}));
    }
}

TEST_F(GameUtilsZip, ReplacesFilesAndKeepsExistingFolders) {
    fs::create_directories(out() / "folder");
    // The temporary stream is closed at the end of the statement, so the content is on disk before
    // the extraction starts. It is longer than its replacement "new", which would expose a file
    // that is overwritten without being cut.
    std::ofstream(out() / "folder" / "old.txt") << "a long old content";
    std::ofstream(out() / "keep.txt") << "untouched";
    UnzipBytes(MakeZip({{"folder", "", ZipEntry::Folder}, {"folder/old.txt", "new"}}), out().string());
    EXPECT_EQ(test::ReadFile(out() / "folder" / "old.txt"), "new");
    EXPECT_EQ(test::ReadFile(out() / "keep.txt"), "untouched");
    EXPECT_TRUE(ErrorLines(log).empty()) << "an existing folder is no error";
}

TEST_F(GameUtilsZip, ExtractsFromAFileAndFromTheScriptsStream) {
    const std::string zip = MakeZip({{"f.txt", "from a file"}});
    std::string path = dir.Write("in.zip", zip);
    GameUtils::UnzipFileByPath(path, out().string());
    EXPECT_EQ(test::ReadFile(out() / "f.txt"), "from a file");

    // The stream is read from its position on and closed at the end.
    auto bytes = std::make_shared<std::vector<uint8_t>>(ToBytes("JUNK" + zip));
    MemoryStream stream(bytes);
    // Skips the four bytes of "JUNK". The offsets stored in the archive count from its own start
    // and are thus four too small when counted from the start of the stream.
    stream.SetPosition(4);
    GameUtils::UnzipOneFile(&stream, (dir.path() / "out2").string());
    EXPECT_EQ(test::ReadFile(dir.path() / "out2" / "f.txt"), "from a file");
    EXPECT_FALSE(stream.CanRead());
}

TEST_F(GameUtilsZip, NothingHappensWithoutAStreamOrAFolder) {
    GameUtils::UnzipOneFile(std::unique_ptr<std::istream>(), out().string());
    // An empty output path means no extraction at all; it must not be taken for the current
    // folder.
    GameUtils::UnzipOneFile(std::make_unique<std::istringstream>(MakeZip({{"f.txt", "x"}})), "");
    auto bytes = std::make_shared<std::vector<uint8_t>>(ToBytes(MakeZip({{"f.txt", "x"}})));
    MemoryStream stream(bytes);
    GameUtils::UnzipOneFile(&stream, "");
    // Closing the stream is part of a real extraction only. When the call gives up early, the
    // caller can go on reading.
    EXPECT_TRUE(stream.CanRead()) << "a stream the extraction never took stays open";
    GameUtils::UnzipOneFile(static_cast<MemoryStream*>(nullptr), out().string());
    EXPECT_FALSE(fs::exists(out()));
}

TEST_F(GameUtilsZip, InputThatCannotBeOpenedFails) {
    // A missing file and null bytes fail before the output folder is created, which the check
    // below confirms.
    EXPECT_THROW(GameUtils::UnzipFileByPath((dir.path() / "missing.zip").string(), out().string()), IoError);
    EXPECT_THROW(GameUtils::UnzipFileByBytes(nullptr, out().string()), IoError);
    EXPECT_FALSE(fs::exists(out()));
    // Bytes that are no zip: the folder is made, nothing is written into it.
    EXPECT_THROW(UnzipBytes("this is no zip archive at all", out().string()), IoError);
    EXPECT_THROW(UnzipBytes("", out().string()), IoError);
    EXPECT_TRUE(Tree(out()).empty());
}

// ---- Entries that would leave the folder

TEST_F(GameUtilsZip, EntriesLeavingTheFolderAreSkipped) {
    // A second temporary folder outside the output, as a target that an escaping entry could
    // really write to.
    test::TempDir outside;
    const std::string escape = (outside.path() / "escaped.txt").string();
    // The names climb out in different ways. "a/../../escaped.txt" goes from out/a back to out and
    // then to its parent, which is why that parent is checked below too. The last entry is
    // harmless and comes last on purpose: its presence shows that a skipped entry does not stop
    // the extraction.
    const std::string zip = MakeZip({
        {"../e.txt", "x"},
        {"/abs.txt", "x"},
        {"a\\..\\..\\x", "x"},  // "\" is a separator too
        {"a/../../escaped.txt", "x"},
        {escape, "x"},  // an absolute name
        {"C:/drive.txt", "x"},
        {"..", "", ZipEntry::Folder},
        {"link", outside.str(), ZipEntry::Link},
        {"a/b/c.txt", "kept"},
    });
    // Every way in: bytes, a file, the scripts' stream.
    const std::string file = dir.Write("in.zip", zip);
    auto bytes = std::make_shared<std::vector<uint8_t>>(ToBytes(zip));
    const std::function<void()> ways[] = {
        [&] { UnzipBytes(zip, out().string()); },
        [&] { GameUtils::UnzipFileByPath(file, out().string()); },
        [&] {
            // Built anew for this call, since the extraction closes the stream it is given. The
            // bytes behind it are shared and can be used again.
            MemoryStream stream(bytes);
            GameUtils::UnzipOneFile(&stream, out().string());
        },
    };
    for (const auto& unzip : ways) {
        fs::remove_all(out());
        unzip();
        EXPECT_EQ(Tree(out()),
                  (std::map<std::string, std::string>{{"a/", ""}, {"a/b/", ""}, {"a/b/c.txt", "kept"}}));
    }
    EXPECT_TRUE(Tree(outside.path()).empty());
    EXPECT_FALSE(fs::exists(dir.path() / "e.txt"));
    EXPECT_FALSE(fs::exists(dir.path() / "escaped.txt"));
    EXPECT_FALSE(fs::exists("/abs.txt"));
    // Skipping is silent at error level, unlike a damaged entry or one that cannot be written.
    EXPECT_TRUE(ErrorLines(log).empty());
}

TEST_F(GameUtilsZip, AStreamThatCannotSeekNeverMakesALink) {
    // Without the archive's directory a link entry cannot be told from a file: it becomes a plain
    // file holding the link's target, never a link.
    class ForwardOnly : public std::streambuf {
    public:
        // The whole string is the read area, and no seek function is overridden, so the defaults
        // of std::streambuf make each seek fail. The pointers refer to the member's own buffer, so
        // they are set after the move into it.
        explicit ForwardOnly(std::string bytes) : m_bytes(std::move(bytes)) {
            setg(m_bytes.data(), m_bytes.data(), m_bytes.data() + m_bytes.size());
        }

    private:
        std::string m_bytes;
    };
    struct Stream : std::istream {
        // The istream base is built before buf, so it starts without a buffer and gets it in the
        // body. rdbuf also clears the error state that the null buffer left behind.
        explicit Stream(std::string bytes) : std::istream(nullptr), buf(std::move(bytes)) { rdbuf(&buf); }
        ForwardOnly buf;
    };
    GameUtils::UnzipOneFile(
        std::make_unique<Stream>(MakeZip({{"link", "/etc", ZipEntry::Link}, {"f.txt", "f"}})),
        out().string());
    EXPECT_EQ(Tree(out()), (std::map<std::string, std::string>{{"link", "/etc"}, {"f.txt", "f"}}));
}

TEST_F(GameUtilsZip, ExistingLinksInTheFolderAreNeverWrittenThrough) {
    test::TempDir outside;
    outside.Write("precious.txt", "keep");
    // The links have to be in place before the extraction, as if left there earlier; the archive
    // itself contains only plain files.
    fs::create_directories(out());
    fs::create_directory_symlink(outside.path(), out() / "dirlink");
    fs::create_symlink(outside.path() / "precious.txt", out() / "filelink.txt");

    // The first two entries would pass through a linked folder and are left out; the third has a
    // link at its own name and takes its place. The last one shows that the extraction goes on.
    UnzipBytes(MakeZip({{"dirlink/new.txt", "x"},
                        {"dirlink/precious.txt", "overwritten"},
                        {"filelink.txt", "replaced"},
                        {"ok.txt", "fine"}}),
               out().string());
    EXPECT_EQ(Tree(outside.path()), (std::map<std::string, std::string>{{"precious.txt", "keep"}}));
    EXPECT_EQ(test::ReadFile(out() / "ok.txt"), "fine");
    // A link at a file's own name is replaced by the file, not written through.
    EXPECT_FALSE(fs::is_symlink(out() / "filelink.txt"));
    EXPECT_EQ(test::ReadFile(out() / "filelink.txt"), "replaced");
    EXPECT_TRUE(ErrorLines(log).empty());
}

// ---- Damaged archives and failing entries

uint32_t Crc32(std::string_view data) {
    // The usual CRC-32 of the zip format, one bit at a time. The term 0u - (crc & 1u) is all ones
    // when the lowest bit is set and zero otherwise, so the polynomial is applied without a
    // branch. Empty data leaves the start value alone, and its complement is 0.
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Appends the lowest bytes of v, least significant first, as the zip format requires. 0x04034b50
// in four bytes becomes 50 4B 03 04, which starts with the letters PK. Higher bytes that do not
// fit the width are dropped.
void Put(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A zip of stored entries with their sizes and check sums in the local headers, as most zip tools write
// them. `badCrc` names an entry whose recorded check sum does not match its data.
std::string MakeStoredZip(const std::vector<ZipEntry>& entries, const std::string& badCrc = "",
                          bool utf8Flag = false) {
    // Two buffers grow side by side, because the central directory has to follow all the entries
    // but repeats their data. The kind of an entry is not looked at, so only files make sense
    // here.
    std::string zip, central;
    for (const ZipEntry& e : entries) {
        const uint32_t crc = Crc32(e.data) ^ (e.name == badCrc ? 0x1234u : 0u);
        // Taken before the local header is appended, since the directory has to point at the start
        // of that header.
        const uint32_t offset = static_cast<uint32_t>(zip.size());
        // These fields stand in the same order in the local and the central header. The central
        // one has an extra version field in front and further fields behind, which are written
        // outside.
        auto common = [&](std::string& out) {
            Put(out, 20, 2);                    // version needed
            Put(out, utf8Flag ? 0x800 : 0, 2);  // flags: names in UTF-8
            Put(out, 0, 2);                     // stored
            Put(out, 0, 4);                     // time and date
            Put(out, crc, 4);
            // Compressed and real size, equal because the data is stored as it is.
            Put(out, static_cast<uint32_t>(e.data.size()), 4);
            Put(out, static_cast<uint32_t>(e.data.size()), 4);
            // The length is in bytes, so a Chinese character in UTF-8 counts as three.
            Put(out, static_cast<uint32_t>(e.name.size()), 2);
            Put(out, 0, 2);  // extra field
        };
        Put(zip, 0x04034b50, 4);
        common(zip);
        zip += e.name + e.data;
        Put(central, 0x02014b50, 4);
        Put(central, 20, 2);  // version made by
        common(central);
        Put(central, 0, 2);  // comment
        Put(central, 0, 2);  // disk
        Put(central, 0, 2);  // internal attributes
        Put(central, 0, 4);  // external attributes
        Put(central, offset, 4);
        central += e.name;
    }
    // The end record needs the place where the directory starts, so it is noted before the
    // directory is appended.
    const uint32_t at = static_cast<uint32_t>(zip.size());
    zip += central;
    Put(zip, 0x06054b50, 4);
    Put(zip, 0, 4);  // disks
    // The number of entries is written twice: once for this disk and once for the whole archive.
    Put(zip, static_cast<uint32_t>(entries.size()), 2);
    Put(zip, static_cast<uint32_t>(entries.size()), 2);
    Put(zip, static_cast<uint32_t>(central.size()), 4);
    Put(zip, at, 4);
    Put(zip, 0, 2);  // comment
    return zip;
}

TEST_F(GameUtilsZip, ADamagedEntryIsLoggedAndLeavesNothingBehind) {
    // The damage shows as a failed check sum at the end of the entry's data.
    const std::string zip = MakeStoredZip(
        {{"one.txt", "first entry"}, {"two.txt", "second entry"}, {"three.txt", "third entry"}}, "two.txt");
    fs::create_directories(out());
    // An older file under the damaged entry's name. The bad check sum is known only after all the
    // data was read, so this file survives only if the new content is not written straight over
    // it.
    std::ofstream(out() / "two.txt") << "the old two";
    UnzipBytes(zip, out().string());
    // The old file stays whole; no partial or temporary file is left.
    EXPECT_EQ(Tree(out()),
              (std::map<std::string, std::string>{
                  {"one.txt", "first entry"}, {"two.txt", "the old two"}, {"three.txt", "third entry"}}));
    std::vector<std::string> errors = ErrorLines(log);
    ASSERT_EQ(errors.size(), 1u);
    // rfind with start position 0 matches only at the beginning, so this tests the prefix.
    EXPECT_EQ(errors[0].rfind("解压错误: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("two.txt"), std::string::npos) << errors[0];
}

TEST_F(GameUtilsZip, NamesFlaggedAsUtf8KeepTheirCharacters) {
    UnzipBytes(MakeStoredZip({{"资源/名字.txt", "unicode"}, {"plain.txt", "ascii"}}, "", true),
               out().string());
    EXPECT_EQ(Tree(out()), (std::map<std::string, std::string>{
                               {"资源/", ""}, {"资源/名字.txt", "unicode"}, {"plain.txt", "ascii"}}));
}

TEST_F(GameUtilsZip, ACutArchiveFailsAfterTheEntriesBeforeTheCut) {
    const std::string zip =
        MakeZip({{"one.txt", "first"}, {"two.txt", "second"}, {"three.txt", "third"}}, false);
    // Cut inside the third entry's local header.
    size_t third = zip.find("three.txt");
    ASSERT_NE(third, std::string::npos);
    EXPECT_THROW(UnzipBytes(zip.substr(0, third - 10), out().string()), IoError);
    EXPECT_EQ(test::ReadFile(out() / "one.txt"), "first");
    EXPECT_EQ(test::ReadFile(out() / "two.txt"), "second");
    EXPECT_FALSE(fs::exists(out() / "three.txt"));
}

TEST_F(GameUtilsZip, DamagedCompressedDataNeverCrashes) {
    std::string payload(5000, 'x');
    // 31 % 26 is 5, so the letters run a, f, k and so on and repeat after 26. Such regular data
    // compresses well.
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>('a' + (i * 31 % 26));
    const std::string zip = MakeZip({{"one.txt", "first"}, {"two.txt", payload}, {"three.txt", "third"}});
    // Damage the middle of the compressed data of the second entry.
    size_t header = zip.find("two.txt");
    ASSERT_NE(header, std::string::npos);
    // One byte is inverted in each round, 40, 77, 114, 151 and 188 bytes after the start of the
    // name, as far as the archive reaches. Depending on the place, the extraction may finish or
    // throw; the test accepts both and asks only that the first entry is intact.
    for (size_t cut = header + 40; cut < header + 200 && cut < zip.size(); cut += 37) {
        std::string bad = zip;
        bad[cut] ^= 0xFF;
        fs::remove_all(out());
        try {
            UnzipBytes(bad, out().string());
        } catch (const IoError&) {
            // A reader that loses its place stops here; what came before stays.
        }
        EXPECT_EQ(test::ReadFile(out() / "one.txt"), "first");
    }
}

TEST_F(GameUtilsZip, AFileEntryThatCannotBeWrittenIsLoggedAndSkipped) {
    fs::create_directories(out() / "taken");  // a folder where the entry's file should go
    // The failure concerns this file alone, so it is logged and the next entry is still extracted.
    // A folder entry in the same position throws, as the next test shows.
    UnzipBytes(MakeZip({{"taken", "x"}, {"next.txt", "still extracted"}}), out().string());
    EXPECT_EQ(test::ReadFile(out() / "next.txt"), "still extracted");
    std::vector<std::string> errors = ErrorLines(log);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("解压错误: IoError: ", 0), 0u) << errors[0];
}

TEST_F(GameUtilsZip, AFolderEntryThatCannotBeCreatedEndsTheExtraction) {
    fs::create_directories(out());
    std::ofstream(out() / "taken") << "a file";
    EXPECT_THROW(
        UnzipBytes(MakeZip({{"first.txt", "1"}, {"taken", "", ZipEntry::Folder}, {"later.txt", "2"}}),
                   out().string()),
        IoError);
    // What came before the failure is kept and not rolled back, nothing after it is extracted, and
    // the file in the folder's place stays as it was.
    EXPECT_EQ(test::ReadFile(out() / "first.txt"), "1");
    EXPECT_FALSE(fs::exists(out() / "later.txt"));
    EXPECT_EQ(test::ReadFile(out() / "taken"), "a file");
}

}  // namespace
}  // namespace gh
