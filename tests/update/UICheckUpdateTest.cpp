/*
 * Runs the update view from boot to game start against a loopback HTTP server, and checks the
 * status texts, the requests and the files left on disk. A test lays out the download folder, the
 * built-in zip and the server's routes, then Boot opens the view and StepUntil advances it until a
 * box shows or the game starts. The path under test is local list, unpacking if that list is
 * stale, server list, question to the player, one zip per changed file, and a fresh Lua state for
 * the game. Answer presses a button of the open box and returns the box's text, so a single call
 * checks the question and moves on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "bind/LuaState.h"
#include "engine/device/Application.h"
#include "engine/io/Ed25519.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/World.h"
#include "ui/UIMessageBox.h"
#include "ui/WindowMgr.h"
#include "update/UICheckUpdate.h"
#include "update/UpdateFixture.h"

namespace gh {
namespace {

using test::Files;
using test::ListOf;
using test::Md5;
using test::Zip;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Reply = LoopbackHttpServer::Reply;
using Lines = std::vector<std::string>;

constexpr const char* kChecking = "Check Update now.";
constexpr const char* kUnpacking = "首次加载需要解压资源(解压资源不消耗流量)";
constexpr const char* kListing = "下载更新文件列表";
constexpr const char* kFinished = "Update Finish.";
// This is the text of the retry box, while the reason for the failure stands in the status line
// behind it.
constexpr const char* kRetry = "下载出错,请确认你的网络环境再尝试下载";

// The count is part of the text, so comparing with it also checks how many files were queued.
std::string Confirm(int count) {
    return "当前有" + std::to_string(count) + "个文件需要更新,点击确定开始更新\n(取消将退出游戏)";
}

// The script prints as it loads, so the log tells which version of the file the game really ran.
std::string Game(const std::string& version) {
    return "print('game started: " + version + "') return {Start = function() end}";
}

// The lines of a list as a set: their order carries no meaning.
std::set<std::string> LinesOf(const std::string& text) {
    std::set<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line end still counts, while a final line end adds no empty entry:
        // "a\n" and "a" both give one line.
        if (end == std::string::npos) end = text.size();
        out.insert(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

class UICheckUpdateTest : public test::UpdateTest {
protected:
    // A download folder that an earlier run left current: these files and their list.
    void Installed(const Files& files, const std::string& version = "1.0") {
        // The list is built from the same contents that are written, so the folder agrees with its
        // own list. A test creates a difference by serving other contents.
        for (const auto& [path, content] : files) WriteData(path, content);
        WriteData("md5files.txt", ListOf(version, files));
    }
    // Gives the requests in the order of arrival, so comparing them checks the sequence as well as
    // the absence of extra requests.
    std::vector<std::string> Targets() const {
        std::vector<std::string> out;
        for (const auto& r : server->requests()) out.push_back(r.target);
        return out;
    }
    bool ViewOpen() const { return World::FindObjectOfType<UICheckUpdate>() != nullptr; }
    // A new start of the app on the same data folder, as after a restart of the process.
    void Restart() {
        // The host goes first, then the HTTP client's state, and then a new engine is set up. The
        // recordings are cleared last, so nothing logged during the setup is taken for output of
        // the next run.
        CloseHost();
        HttpClient::Reset();
        // A fresh engine with the system's components, as at the start of the test.
        GameTest::SetUp();
        AppVersion("1.0");
        log.Clear();
        texts.clear();
        progress.clear();
    }
    // ... with a new update server, which nothing is routed on yet.
    void RestartWithNewServer() {
        Restart();
        // Replaces the server once the old host is closed. The update address has to be set again
        // afterwards, because it is built from the server now in place.
        server = std::make_unique<LoopbackHttpServer>();
        UpdateUrlToServer();
    }
    // The list's address takes the request and never replies.
    void ListNeverArrives() {
        // The request stays open, so a test can watch the timeout or close the view while it is
        // pending.
        server->Route("/Android/md5files.txt", [](const auto&) {
            Reply r;
            r.neverReply = true;
            return r;
        });
    }
};

// Covers two starts on one data folder: the first has no local list and unpacks, the second finds
// the list current and leaves the folder alone.
TEST_F(UICheckUpdateTest, FirstRunUnpacksTheBuiltInContentAndTheNextRunDoesNot) {
    const Files content = {{"Lua/Global/LGameMgr.lua", Game("v1")}, {"UI/a.txt", "first"}};
    const std::string list = ListOf("1.0", content);
    Files zipped = content;
    zipped.insert(zipped.begin(), {"md5files.txt", list});
    BuiltInZip(Zip(zipped));
    bool unpackedBeforeList = false;
    // The handler runs when the request arrives, so reading the file here shows that unpacking was
    // finished before the list was asked for.
    server->Route("/Android/md5files.txt", [&](const auto&) {
        unpackedBeforeList = ReadData("UI/a.txt") == "first";
        return Reply::Text(list);
    });

    ASSERT_NE(Boot(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return GameStarted(); }));
    EXPECT_EQ(texts, (Lines{kChecking, kUnpacking, kListing, kFinished}));
    EXPECT_TRUE(unpackedBeforeList);
    EXPECT_TRUE(LogHas(Application::streamingAssetsPath() + "/Res.zip"));
    EXPECT_TRUE(LogHas(server->Url("/") + "Android/"));
    // Nothing was asked: nothing differs from the unpacked list.
    EXPECT_EQ(OpenBox(), nullptr);
    EXPECT_EQ(Targets(), Lines{"/Android/md5files.txt"});
    EXPECT_EQ(ReadData("md5files.txt"), list);
    // The unpacked game script is the one the fresh state runs, and the view has closed itself.
    EXPECT_TRUE(log.ContainsSubstring("game started: v1"));
    EXPECT_FALSE(ViewOpen());
    EXPECT_EQ(WindowMgr::Instance()->OpenCount(), 0u);

    // The next start finds its list current: no unpacking over what is there.
    Restart();
    // The zip now holds different content under the same path. If the second start unpacked it,
    // UI/a.txt would read "second".
    BuiltInZip(Zip({{"md5files.txt", list}, {"UI/a.txt", "second"}}));
    ASSERT_NE(Boot(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return GameStarted(); }));
    // Version 1.0 is logged as 100 on both sides, and equal numbers are enough for the local list
    // to be current.
    EXPECT_TRUE(LogHas("DownFile_Ver:100 APP_Ver:100"));
    EXPECT_FALSE(log.ContainsSubstring("Res.zip"));
    EXPECT_EQ(texts, (Lines{kChecking, kListing, kFinished}));
    EXPECT_EQ(ReadData("UI/a.txt"), "first");
}

// A 404 for the list means the server has no update information, so the game starts with what was
// unpacked and no box is shown.
TEST_F(UICheckUpdateTest, FirstStartWithoutAServerListStartsTheGameInAFreshState) {
    const Files content = {{"Lua/Global/LGameMgr.lua", Game("unpacked")}};
    Files zipped = content;
    zipped.emplace_back("md5files.txt", ListOf("1.0", content));
    BuiltInZip(Zip(zipped));
    server->Route("/Android/md5files.txt", [](const auto&) { return Reply::Status(404); });
    ASSERT_FALSE(std::filesystem::exists(DataPath()));

    ASSERT_NE(Boot(), nullptr);
    // The generation is noted before the game starts, so the later comparison proves that the game
    // did not reuse the state the view ran in.
    const uint32_t firstState = LuaState::CurrentGeneration();
    ASSERT_TRUE(StepUntil([&] { return GameStarted(); }));
    EXPECT_EQ(texts, (Lines{kChecking, kUnpacking, kListing, kFinished}));
    EXPECT_TRUE(LogHas("Server not have md5info..."));
    EXPECT_FALSE(BoxShown());
    EXPECT_NE(LuaState::CurrentGeneration(), firstState);
    EXPECT_TRUE(log.ContainsSubstring("game started: unpacked"));
}

// Follows a complete update of two changed files, with one unchanged file and one that exists only
// locally. It checks what is on disk between the two downloads as well as at the end.
TEST_F(UICheckUpdateTest, ConfirmedUpdateDownloadsVerifiesAndRecordsEachFileThenStartsAFreshState) {
    const std::string blob(20000, 'x');
    Installed({{"Lua/Global/LGameMgr.lua", Game("v1")},
               {"Data/blob", "old blob"},
               {"UI/same.txt", "same"},
               {"Keep/local.txt", "only here"}});
    // Keep/local.txt is left out of the server's list on purpose: neither the file nor its entry
    // may disappear because of that.
    const Files served = {
        {"Lua/Global/LGameMgr.lua", Game("v2")}, {"Data/blob", blob}, {"UI/same.txt", "same"}};
    ServeList(ListOf("1.0", served));
    const std::string gameZip = Zip({{"LGameMgr.lua", Game("v2")}});
    const std::string blobZip = Zip({{"blob", blob}});
    std::string listAtSecondFile;
    server->Route("/Android/StreamingAssets/Lua/Global/LGameMgr.zip", [&](const auto&) {
        Reply r = Reply::Text(gameZip);
        // Sending 64 bytes at a time spreads the download over many polls, so the slider passes
        // through values between 0 and 1.
        r.bytesPerPoll = 64;
        return r;
    });
    server->Route("/Android/StreamingAssets/Data/blob.zip", [&](const auto&) {
        // Read at the moment the second file is requested, this shows whether the first file was
        // already recorded on disk. A run that is interrupted here would then have only the second
        // file left to fetch.
        listAtSecondFile = ReadData("md5files.txt");
        Reply r = Reply::Text(blobZip);
        r.bytesPerPoll = 64;
        return r;
    });

    ASSERT_NE(Boot(), nullptr);
    const uint32_t firstState = LuaState::CurrentGeneration();
    ASSERT_TRUE(StepUntil([&] { return BoxShown(); }));
    // Three files are served, but UI/same.txt has the md5 that is already listed, so two are asked
    // about.
    EXPECT_EQ(Answer(true), Confirm(2));
    ASSERT_TRUE(StepUntil([&] { return GameStarted(); }));

    EXPECT_EQ(Targets(), (Lines{"/Android/md5files.txt", "/Android/StreamingAssets/Lua/Global/LGameMgr.zip",
                                "/Android/StreamingAssets/Data/blob.zip"}));
    EXPECT_THAT(texts, ::testing::IsSupersetOf({"下载文件: Lua/Global/LGameMgr.lua", "下载文件: Data/blob"}));
    // After the first file the list on disk holds its new md5 and still the old one of the second.
    const std::set<std::string> afterFirst = LinesOf(listAtSecondFile);
    EXPECT_TRUE(afterFirst.count(Md5(Game("v2")) + " Lua/Global/LGameMgr.lua"));
    EXPECT_TRUE(afterFirst.count(Md5("old blob") + " Data/blob"));
    // In the end: the app's version, every new md5, and the entry the server does not list.
    EXPECT_EQ(
        LinesOf(ReadData("md5files.txt")),
        (std::set<std::string>{"1.0", Md5(Game("v2")) + " Lua/Global/LGameMgr.lua", Md5(blob) + " Data/blob",
                               Md5("same") + " UI/same.txt", Md5("only here") + " Keep/local.txt"}));
    EXPECT_EQ(ReadData("Data/blob"), blob);
    EXPECT_EQ(ReadData("Keep/local.txt"), "only here");
    EXPECT_FALSE(DataExists("tmp.zip"));

    // The slider follows each file on its own: up to 1, back down for the next, up to 1 again.
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](float v) { return v > 0 && v < 1; }));
    // Looks for a neighbouring pair in which the first value is the larger one, which is the drop
    // from a finished file to the start of the next.
    EXPECT_TRUE(std::adjacent_find(progress.begin(), progress.end(), std::greater<float>()) !=
                progress.end());

    // The game runs in a new state, from the downloaded script.
    EXPECT_NE(LuaState::CurrentGeneration(), firstState);
    EXPECT_TRUE(log.ContainsSubstring("game started: v2"));
    EXPECT_FALSE(log.ContainsSubstring("game started: v1"));
    EXPECT_FALSE(ViewOpen());
    // The view's own start and destroy hooks took those relays from its script.
    EXPECT_TRUE(LogHas("probe Awake"));
    EXPECT_FALSE(LogHas("probe Start"));
    EXPECT_FALSE(LogHas("probe OnDestroy"));
}

// A file whose download goes wrong in one way, then right on the retry.
struct FileFailure {
    // Names the case in the test's title, so it has to be unique within the suite.
    const char* name;
    // A function, so the reply is built when the request comes in.
    std::function<Reply()> reply;
    std::string status;  // the status line shown (a prefix when `prefix`)
    // Set where the end of the text depends on the error at hand, so that just its beginning is
    // compared.
    bool prefix = false;
};

// Runs the same sequence for each failure: the first request fails, the box offers a retry, and
// the second request succeeds.
class FileFailureTest : public UICheckUpdateTest, public ::testing::WithParamInterface<FileFailure> {};

TEST_P(FileFailureTest, IsShownNotCountedAndRetriedOnOk) {
    const FileFailure& c = GetParam();
    const std::string oldList = ListOf("1.0", {{"Lua/A.lua", "old"}});
    Installed({{"Lua/A.lua", "old"}});
    ServeList(ListOf("1.0", {{"Lua/A.lua", "new"}}));
    int calls = 0;
    server->Route("/Android/StreamingAssets/Lua/A.zip", [&](const auto&) {
        // Just the first request gets the failing reply; the retry receives a good zip from the
        // same address.
        return ++calls == 1 ? c.reply() : Reply::Text(Zip({{"A.lua", "new"}}));
    });

    ASSERT_NE(Boot(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return BoxShown(); }));
    Answer(true);
    // The first box was the question whether to update, and this second one reports the failure.
    ASSERT_TRUE(StepUntil([&] { return BoxShown(); }));
    if (c.prefix)
        EXPECT_THAT(Status(), StartsWith(c.status));
    else
        EXPECT_EQ(Status(), c.status);
    // Not installed: the old md5 stays on disk (so a later start queues the file again) and no file
    // that failed its download or check is left in place.
    EXPECT_EQ(ReadData("md5files.txt"), oldList);
    // The old copy is gone as well, in each of these cases. The path stays empty until the retry
    // installs the new content, while the unchanged list still marks the file as outdated.
    EXPECT_FALSE(DataExists("Lua/A.lua"));
    EXPECT_FALSE(GameStarted());

    EXPECT_EQ(Answer(true), kRetry);
    ASSERT_TRUE(StepUntil([&] { return GameStarted(); }));
    // Two requests in total: the failure caused no silent repeat before the player pressed OK.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(ReadData("Lua/A.lua"), "new");
    EXPECT_EQ(ReadData("md5files.txt"), ListOf("1.0", {{"Lua/A.lua", "new"}}));
    EXPECT_FALSE(DataExists("tmp.zip"));
}

INSTANTIATE_TEST_SUITE_P(
    UICheckUpdate, FileFailureTest,
    ::testing::Values(FileFailure{"HttpStatus",
                                  [] { return Reply::Text("busy", 503, "Service Unavailable"); },
                                  "下载错误:Service Unavailable (Code:503)"},
                      FileFailure{"DamagedZip",
                                  [] { return Reply::Text("PK\x03\x04 this is no zip archive at all"); },
                                  "解压错误: ", true},
                      FileFailure{"Md5Mismatch",
                                  [] {
                                      // The zip is sound and holds the right name, but the
                                      // content's md5 is not the listed one, so the check after
                                      // unpacking has to catch it.
                                      return Reply::Text(Zip({{"A.lua", "tampered"}}));
                                  },
                                  "文件校验失败: Lua/A.lua"},
                      FileFailure{"FileMissingFromZip",
                                  [] {
                                      // Unpacking succeeds here without producing the expected
                                      // file, which is reported just like a wrong md5.
                                      return Reply::Text(Zip({{"B.lua", "new"}}));
                                  },
                                  "文件校验失败: Lua/A.lua"},
                      FileFailure{"CutShort",
                                  [] {
                                      Reply r = Reply::Text(Zip({{"A.lua", "new"}}));
                                      // Announces 100 bytes more than are sent, so the connection
                                      // ends before the promised length. The expected prefix is
                                      // empty and matches any status text, which leaves the
                                      // wording open.
                                      r.announcedLength = static_cast<int64_t>(r.body.size()) + 100;
                                      return r;
                                  },
                                  "", true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Fails the same download twice, accepts the first retry and cancels the second.
TEST_F(UICheckUpdateTest, ARetryStartsFromAnEmptyScratchFileAndCancelKeepsTheOldList) {
    const std::string oldList = ListOf("1.0", {{"Lua/A.lua", "old"}});
    Installed({{"Lua/A.lua", "old"}});
    ServeList(ListOf("1.0", {{"Lua/A.lua", "new"}}));
    std::vector<std::string> scratchAtRequest;
    server->Route("/Android/StreamingAssets/Lua/A.zip", [&](const auto&) {
        // Noted as the request arrives: text left over from the first attempt would be joined to
        // the second download and spoil its zip.
        scratchAtRequest.push_back(ReadData("tmp.zip"));
        // Half a zip, then an error: the scratch file holds the first half when the box shows.
        Reply r = Reply::Text(Zip({{"A.lua", std::string(3 << 20, 'n')}}));
        // Ends the reply after half the body, so a part of the zip has been received when the
        // error strikes.
        r.cutAfter = static_cast<int64_t>(r.body.size() / 2);
        return r;
    });
    ASSERT_NE(Boot(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return BoxShown(); }));
    Answer(true);
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_TRUE(StepUntil([&] { return BoxShown(); }));
        // Attempt 0 is answered with OK and causes the second request; attempt 1 is cancelled, so
        // there is no third.
        EXPECT_EQ(Answer(attempt == 0), kRetry);
    }
    EXPECT_EQ(scratchAtRequest, (Lines{"", ""})) << "each attempt starts from an empty tmp.zip";
    EXPECT_TRUE(Application::IsQuitRequested());
    // The condition is never true, so this simply runs 20 steps, which gives a game start that
    // should not happen the time to show up.
    StepUntil([] { return false; }, 20);
    EXPECT_FALSE(GameStarted());
    EXPECT_EQ(ReadData("md5files.txt"), oldList);
}

TEST_F(UICheckUpdateTest, AFileThatStallsTimesOutIntoTheRetryBox) {
    Installed({{"Lua/A.lua", "old"}});
    ServeList(ListOf("1.0", {{"Lua/A.lua", "new"}}));
    server->Route("/Android/StreamingAssets/Lua/A.zip", [&](const auto&) {
        Reply r = Reply::Text(Zip({{"A.lua", "new"}}));
        // Ten bytes arrive and then nothing, so the timeout has to cover a silence in the middle
        // of a reply, not just a missing one.
        r.stallAfter = 10;
        return r;
    });
    ASSERT_NE(Boot(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return BoxShown(); }));
    Answer(true);
    // The timeout needs 60 s without data, hence a far larger limit of steps than in the other
    // waits.
    ASSERT_TRUE(StepUntil([&] { return BoxShown(); }, 4000));
    EXPECT_EQ(Status(), "timed out: nothing received for 60 s");
    EXPECT_EQ(ReadData("md5files.txt"), ListOf("1.0", {{"Lua/A.lua", "old"}}));
}

// Serves five entries whose paths leave the folder or name the update's own files. Each is skipped
// with a warning, which leaves nothing to ask about, and the game starts.
TEST_F(UICheckUpdateTest, ServerPathsOutsideTheDownloadFolderTouchNothing) {
    namespace fs = std::filesystem;
    Installed({{"Lua/A.lua", "old"}});
    // What "../../evil.lua" would name from the download folder, and a file the update keeps.
    const fs::path outside = fs::path(DataPath()) / ".." / ".." / "evil.lua";
    // The file has to exist beforehand with known content, so that overwriting or deleting it
    // would be noticed.
    fs::create_directories(outside.parent_path());
    std::ofstream(outside) << "precious";
    const std::string list = ReadData("md5files.txt");
    ServeList(ListOf("1.0", {{"../../evil.lua", "evil"},
                             {"/tmp/evil.lua", "evil"},
                             {"Lua\\evil.lua", "evil"},
                             {"md5files.txt", "1.0\n"},
                             {"tmp.zip", "x"}}));
    ASSERT_NE(Boot(), nullptr);
    // Waits for the box too, so a wrongly queued entry fails the next check at once and does not
    // run into the step limit.
    ASSERT_TRUE(StepUntil([&] { return GameStarted() || BoxShown(); }));
    EXPECT_FALSE(BoxShown()) << "nothing left to update";
    EXPECT_EQ(Targets(), Lines{"/Android/md5files.txt"});
    EXPECT_EQ(test::ReadFile(outside), "precious");
    EXPECT_FALSE(fs::exists("/tmp/evil.lua"));
    EXPECT_EQ(ReadData("md5files.txt"), list);
    EXPECT_EQ(log.Count(LogLevel::Warning), 5);
}

// The server's zip brings a list of its own next to the wanted file. The requested file has to be
// installed, while the list on disk must be the one the update writes, with version 1.0 and not
// 9.9.
TEST_F(UICheckUpdateTest, AZipCannotReplaceTheUpdatesOwnFiles) {
    Installed({{"top.txt", "old"}});
    ServeList(ListOf("1.0", {{"top.txt", "new"}}));
    server->Route("/Android/StreamingAssets/top.zip", [](const auto&) {
        return Reply::Text(Zip({{"md5files.txt", "9.9\nforged top.txt\n"}, {"top.txt", "new"}}));
    });
    ASSERT_NE(Boot(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return BoxShown(); }));
    Answer(true);
    ASSERT_TRUE(StepUntil([&] { return GameStarted(); }));
    EXPECT_EQ(ReadData("top.txt"), "new");
    EXPECT_EQ(ReadData("md5files.txt"), ListOf("1.0", {{"top.txt", "new"}}));
}

// The list is signed with this key (the first test key of RFC 8032).
const char* kPublicKeyHex = "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";
// Sets the seed and the public key by name; both belong to one pair, so what is signed here
// verifies with the key the app is configured with.
Ed25519::PrivateKey TestKey() {
    Ed25519::PrivateKey key;
    key.seed = *Ed25519::KeyFromHex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
    key.publicKey = *Ed25519::KeyFromHex(kPublicKeyHex);
    return key;
}

// Takes one good and three bad combinations of list and signature through a full start. The bad
// ones end in the retry box before any file is requested.
TEST_F(UICheckUpdateTest, WithAnUpdateKeyOnlyASignedListIsRead) {
    const std::string list = ListOf("1.0", {{"Lua/A.lua", "new"}});
    const std::string signature = Ed25519::Sign(TestKey(), list);
    struct Case {
        const char* name;
        // Without a value no route is set up, and the server's 404 for the signature counts as an
        // error. That differs from a 404 for the list itself, which lets the game start.
        std::optional<std::string> signature;  // none: 404
        // May differ from the text that was signed: the tampered case appends a line, so a
        // signature that was right no longer fits.
        std::string served;                    // the list as served
        std::string status;                    // "": the update goes on
    } cases[] = {
        {"signed", signature, list, ""},
        {"unsigned", std::nullopt, list, "下载错误:Not Found (Code:404)"},
        {"tampered", signature, list + "00000000000000000000000000000000 Lua/B.lua\n",
         "下载错误:更新文件列表签名无效"},
        {"other signature", Ed25519::Sign(TestKey(), "another list"), list, "下载错误:更新文件列表签名无效"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case starts with no routes and a request count of zero, which the
        // last check relies on.
        RestartWithNewServer();
        AppVersion("1.0", std::string(R"({"update": {"publicKey": ")") + kPublicKeyHex + "\"}}");
        std::filesystem::remove_all(DataPath());
        Installed({{"Lua/A.lua", "old"}});
        ServeList(c.served);
        ServeFile("Lua/A.lua", "new");
        if (c.signature)
            server->Route("/Android/md5files.txt.sig",
                          [s = *c.signature](const auto&) { return Reply::Text(s); });

        ASSERT_NE(Boot(), nullptr);
        ASSERT_TRUE(StepUntil([&] { return BoxShown(); }));
        if (c.status.empty()) {
            EXPECT_EQ(Answer(true), Confirm(1));
            ASSERT_TRUE(StepUntil([&] { return GameStarted(); }));
            EXPECT_EQ(ReadData("Lua/A.lua"), "new");
            continue;
        }
        // Refused like a list that failed to download: box A, nothing queued, nothing changed.
        EXPECT_EQ(Status(), c.status);
        EXPECT_EQ(Answer(false), kRetry);
        EXPECT_EQ(ReadData("Lua/A.lua"), "old");
        EXPECT_EQ(server->CountFor("/Android/StreamingAssets/Lua/A.zip"), 0u);
    }
}

// Binds a loopback port without listening, so connecting to it is refused.
class RefusingPort {
public:
    // Takes over a port that was in use a moment ago, for which the socket has to be bound and
    // left without a call to listen.
    explicit RefusingPort(int port) : m_fd(socket(AF_INET, SOCK_STREAM, 0)) {
        int on = 1;
        // Allows binding although connections of the previous server may still linger on the port;
        // without it bind could fail with the address in use.
        setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A constructor has no return value, so the outcome is kept in this flag and the test has
        // to check it before going on.
        bound = bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    // Gives the port back, so the object has to live as long as connections are to be refused.
    ~RefusingPort() { close(m_fd); }
    bool bound = false;

private:
    int m_fd;
};

// Takes the server away between the list and the first file, so the download fails at the socket
// and there is no HTTP status to show.
TEST_F(UICheckUpdateTest, SocketFailureOfAFileShowsItsCodeAndCancelQuits) {
    Installed({{"Lua/A.lua", "old"}});
    const std::string list = ListOf("1.0", Files{{"Lua/A.lua", "old"}});
    ServeList(ListOf("1.0", {{"Lua/A.lua", "new"}}));
    ASSERT_NE(Boot(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return BoxShown(); }));
    // The server goes away after its list; its port now refuses connections.
    const int port = server->port();
    server.reset();
    RefusingPort refusing(port);
    ASSERT_TRUE(refusing.bound);

    Answer(true);
    ASSERT_TRUE(StepUntil([&] { return BoxShown(); }));
    // The exception's message followed directly by the code.
    EXPECT_THAT(Status(), ::testing::EndsWith("(Code:" + std::to_string(ECONNREFUSED) + ")"));
    // A file's socket error has neither the prefix nor the space before the code that a failed
    // list shows, so the two forms must not be merged.
    EXPECT_THAT(Status(), ::testing::Not(StartsWith("下载错误:")));
    EXPECT_THAT(Status(), ::testing::Not(HasSubstr(" (Code:")));

    EXPECT_EQ(Answer(false), kRetry);
    EXPECT_TRUE(Application::IsQuitRequested());
    StepUntil([] { return false; }, 20);
    EXPECT_FALSE(GameStarted());
    EXPECT_EQ(ReadData("md5files.txt"), list);
}

// What the server's answer to the list leads to, when it is no list of changes.
struct ListOutcome {
    const char* name;
    std::function<Reply()> reply;
    // Decides which half of the test applies; when it is true the status text is not looked at.
    bool starts;         // the game starts without a box
    std::string status;  // otherwise the status line with box A
};

// Covers replies to the list that do not lead to a download: either the game starts right away or
// the retry box appears.
class ListOutcomeTest : public UICheckUpdateTest, public ::testing::WithParamInterface<ListOutcome> {};

TEST_P(ListOutcomeTest, StartsTheGameOrOffersARetry) {
    const ListOutcome& c = GetParam();
    Installed({{"Lua/A.lua", "old"}});
    // The handler refers to the test's parameter, which outlives the server's use of it within
    // this test.
    server->Route("/Android/md5files.txt", [&](const auto&) { return c.reply(); });
    // The changed file is available, so the single request checked below shows that the view chose
    // not to fetch it.
    ServeFile("Lua/A.lua", "new");

    ASSERT_NE(Boot(), nullptr);
    // Either result ends the wait, and the checks below then tell which one was right for this
    // case.
    ASSERT_TRUE(StepUntil([&] { return GameStarted() || BoxShown(); }));
    EXPECT_EQ(Targets(), Lines{"/Android/md5files.txt"});
    if (c.starts) {
        EXPECT_FALSE(BoxShown());
        EXPECT_EQ(texts.back(), kFinished);
        EXPECT_TRUE(GameStarted());
        return;
    }
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(Answer(false), kRetry);
    EXPECT_TRUE(Application::IsQuitRequested());
    StepUntil([] { return false; }, 20);
    EXPECT_FALSE(GameStarted());
    EXPECT_EQ(ReadData("Lua/A.lua"), "old");
}

INSTANTIATE_TEST_SUITE_P(
    UICheckUpdate, ListOutcomeTest,
    ::testing::Values(ListOutcome{"NotFound", [] { return Reply::Text("", 404, "Not Found"); }, true, ""},
                      ListOutcome{"OlderThanTheApp",
                                  [] {
                                      // 0.9 is 90, below the app's 100, so the list is ignored
                                      // even though its md5 differs from the local one.
                                      return Reply::Text(ListOf("0.9", {{"Lua/A.lua", "new"}}));
                                  },
                                  true, ""},
                      ListOutcome{"VersionLineIsNoNumber",
                                  [] {
                                      // A version that is no number counts as 0 and therefore also
                                      // falls below the app's version.
                                      return Reply::Text(ListOf("new", {{"Lua/A.lua", "new"}}));
                                  },
                                  true, ""},
                      ListOutcome{"NothingChanged",
                                  [] {
                                      // The version is accepted here, but the md5 is the one
                                      // already listed, so the queue stays empty.
                                      return Reply::Text(ListOf("1.0", {{"Lua/A.lua", "old"}}));
                                  },
                                  true, ""},
                      ListOutcome{"ServerError",
                                  [] { return Reply::Text("oops", 500, "Internal Server Error"); }, false,
                                  "下载错误:Internal Server Error (Code:500)"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(UICheckUpdateTest, ServerCrLfListIsReadLikeLf) {
    Installed({{"Lua/A.lua", "old"}, {"Lua/B.lua", "old"}});
    std::string list = ListOf("1.0", {{"Lua/A.lua", "old"}, {"Lua/B.lua", "new"}});
    std::string crlf;
    // Turns each line end into a carriage return and a line feed. A carriage return left on the
    // paths would keep both entries from matching their local ones.
    for (char ch : list) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    ServeList(crlf);
    ServeFile("Lua/B.lua", "new");
    ASSERT_NE(Boot(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return BoxShown(); }));
    // Only Lua/B.lua differs, so the count of one also shows that Lua/A.lua was recognised as
    // unchanged.
    EXPECT_EQ(Answer(true), Confirm(1));
    ASSERT_TRUE(StepUntil([&] { return GameStarted(); }));
    EXPECT_EQ(ReadData("Lua/B.lua"), "new");
}

// The first attempt uses an address where nobody listens. The retry has to read the configuration
// again, or it would fail at the same address.
TEST_F(UICheckUpdateTest, RetryOfTheListRunsTheServerConfigurationAgain) {
    const Files files = {{"Lua/A.lua", "same"}};
    Installed(files);
    UpdateUrlExpr("\"http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/\"");
    // The live server could answer from the start, but it sees no request until the configuration
    // names it.
    ServeList(ListOf("1.0", files));

    ASSERT_NE(Boot(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return BoxShown(); }));
    EXPECT_THAT(Status(), StartsWith("下载错误:"));
    // A failed list shows the prefix and a space before the code, unlike a socket failure of a
    // single file.
    EXPECT_THAT(Status(), ::testing::EndsWith(" (Code:" + std::to_string(ECONNREFUSED) + ")"));
    EXPECT_TRUE(server->requests().empty());

    // The configuration now found first (the download folder's) names the live server.
    WriteData("Lua/Net/HttpConfig.lua", "UpdateUrl = \"" + server->Url("/") + "\"\n");
    EXPECT_EQ(Answer(true), kRetry);
    ASSERT_TRUE(StepUntil([&] { return GameStarted(); }));
    EXPECT_EQ(Targets(), Lines{"/Android/md5files.txt"});
}

TEST_F(UICheckUpdateTest, ListThatNeverArrivesTimesOutIntoTheRetryBox) {
    Installed({{"Lua/A.lua", "same"}});
    ListNeverArrives();
    ASSERT_NE(Boot(), nullptr);
    // 60 s of the player's real time without a byte.
    ASSERT_TRUE(StepUntil([&] { return BoxShown(); }, 4000));
    EXPECT_EQ(Status(), "下载错误:timed out: nothing received for 60 s");
}

TEST_F(UICheckUpdateTest, DecliningTheUpdateQuitsAndChangesNothing) {
    const std::string list = ListOf("1.0", Files{{"Lua/A.lua", "old"}});
    Installed({{"Lua/A.lua", "old"}});
    ServeList(ListOf("1.0", {{"Lua/A.lua", "new"}}));
    // The file is ready to be served, so the absence of a request for it is due to the player's
    // answer.
    ServeFile("Lua/A.lua", "new");
    ASSERT_NE(Boot(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return BoxShown(); }));
    EXPECT_EQ(Answer(false), Confirm(1));
    EXPECT_TRUE(Application::IsQuitRequested());
    // Runs 20 more steps after the refusal, so a download or game start that came late would still
    // be caught.
    StepUntil([] { return false; }, 20);
    EXPECT_EQ(Targets(), Lines{"/Android/md5files.txt"});
    EXPECT_EQ(ReadData("Lua/A.lua"), "old");
    EXPECT_EQ(ReadData("md5files.txt"), list);
    EXPECT_FALSE(GameStarted());
}

// A local list that does not stand: the folder is wiped and the built-in content unpacked.
TEST_F(UICheckUpdateTest, StaleLocalListsWipeTheFolderBeforeUnpacking) {
    struct Case {
        const char* name;
        // An empty text still writes a file, so a missing list and an empty one are separate
        // cases.
        const char* list;  // nullptr: no list file
        bool wiped;
    };
    // With app version 1.0 the limit is 100: 0.9 gives 90 and is stale, 2.5 gives 250 and is kept.
    // Version 0 is stale like a missing list.
    const Case cases[] = {
        {"missing", nullptr, true}, {"empty", "", true},         {"older", "0.9\n", true},
        {"version 0", "0\n", true}, {"current", "1.0\n", false}, {"newer", "2.5\n", false},
    };
    const Files content = {{"UI/a.txt", "built-in"}};
    const std::string list = ListOf("1.0", content);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartWithNewServer();
        ServeList(list);
        BuiltInZip(Zip({{"md5files.txt", list}, {"UI/a.txt", "built-in"}}));
        std::filesystem::remove_all(DataPath());
        // This file belongs to no list and not to the zip, so whether it survives tells if the
        // folder was wiped.
        WriteData("Old/stray.txt", "left over");
        if (c.list) WriteData("md5files.txt", c.list);

        ASSERT_NE(Boot(), nullptr);
        ASSERT_TRUE(StepUntil([&] { return GameStarted() || BoxShown(); }));
        EXPECT_EQ(DataExists("Old/stray.txt"), !c.wiped);
        // The built-in file has to appear exactly when the folder was wiped, since a kept folder
        // is not unpacked over.
        EXPECT_EQ(ReadData("UI/a.txt") == "built-in", c.wiped);
        // An unpacked list that matches the server's needs nothing; a kept one without entries does.
        EXPECT_EQ(BoxShown(), !c.wiped);
    }
}

TEST_F(UICheckUpdateTest, BuiltInContentThatCannotBeUnpackedLeavesEverythingToTheServer) {
    const Files served = {{"Lua/A.lua", "a"}, {"Lua/B.lua", "b"}};
    const std::string list = ListOf("1.0", served);
    // The list first, then an entry cut off in its middle.
    std::string zip =
        Zip({{"md5files.txt", list}, {"Lua/A.lua", "a"}, {"Lua/B.lua", std::string(4000, 'b')}});
    struct Case {
        const char* name;
        std::string zip;  // empty: no Res.zip
        const char* logged;
    };
    const Case cases[] = {
        {"missing", "", "cannot read"},
        {"damaged", zip.substr(0, zip.size() / 2), "解压错误: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartWithNewServer();
        ServeList(list);
        // Removes the zip of the previous case, so the missing case really has none.
        std::filesystem::remove_all(dir.path() / "app" / "StreamingAssets");
        if (!c.zip.empty()) BuiltInZip(c.zip);
        std::filesystem::remove_all(DataPath());

        ASSERT_NE(Boot(), nullptr);
        ASSERT_TRUE(StepUntil([&] { return BoxShown(); }));
        EXPECT_TRUE(log.ContainsSubstring(c.logged));
        // No list vouches for what was not unpacked: every server entry is asked for.
        EXPECT_FALSE(DataExists("md5files.txt"));
        // Both served files are counted, including Lua/A.lua, which comes before the damaged entry
        // in the zip.
        EXPECT_EQ(Answer(false), Confirm(2));
    }
}

// Failures that stop the check where it is: logged, nothing asked, nothing changed.
TEST_F(UICheckUpdateTest, UnreadableVersionsOrConfigurationStopTheCheck) {
    struct Case {
        const char* name;
        const char* appVersion;
        const char* localList;
        const char* config;  // HttpConfig.lua
        const char* logged;
        // Empty for the app version case, because that failure comes before the first status text
        // is shown.
        const char* status;
    };
    // An unreadable version in the local list stops the check here, whereas an older one has the
    // folder wiped. The file that is checked at the end shows that nothing was deleted.
    const Case cases[] = {
        {"app version", "one", "1.0\n", nullptr, "the app's version cannot be read", ""},
        {"local list version", "1.0", "abc\nmd5 Lua/A.lua\n", nullptr, "local md5 list's version",
         "Check Update now."},
        {"script error", "1.0", "1.0\n", "error('no config')", "no config", "Check Update now."},
        {"url not a text", "1.0", "1.0\n", "UpdateUrl = {}", "UpdateUrl of Net/HttpConfig.lua is not a text",
         "Check Update now."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartWithNewServer();
        AppVersion(c.appVersion);
        // Without a text of its own the case keeps the configuration that the fixture provides.
        if (c.config) Script("Net/HttpConfig", c.config);
        ServeList("1.0\n");
        std::filesystem::remove_all(DataPath());
        WriteData("md5files.txt", c.localList);
        WriteData("Lua/A.lua", "kept");

        ASSERT_NE(Boot(), nullptr);
        // There is no event to wait for, so a fixed 50 steps give the view time to do something it
        // should not.
        StepUntil([] { return false; }, 50);
        EXPECT_TRUE(log.ContainsSubstring(c.logged));
        EXPECT_GE(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(Status(), c.status);
        EXPECT_TRUE(server->requests().empty());
        EXPECT_FALSE(BoxShown());
        EXPECT_FALSE(GameStarted());
        EXPECT_EQ(ReadData("Lua/A.lua"), "kept");
    }
}

// With no usable local list the folder would be wiped, so its place has to be checked first. When
// that check fails the view stops without sending a request.
TEST_F(UICheckUpdateTest, NoDownloadFolderIsWipedOutsideAnAppDataFolder) {
    // An empty persistent data folder would put the download folder at the root of the device.
    for (const char* persistent : {"", "/"}) {
        SCOPED_TRACE(persistent);
        RestartWithNewServer();
        ServeList("1.0\n");
        // The first path is an ordinary one inside the temporary folder; just the persistent one
        // is unusable.
        Application::SetPaths((dir.path() / "app").string(), persistent);
        ASSERT_NE(Boot(), nullptr);
        StepUntil([] { return false; }, 20);
        EXPECT_TRUE(log.ContainsSubstring("is not inside an app data folder; it is not wiped"));
        EXPECT_TRUE(server->requests().empty());
        EXPECT_FALSE(GameStarted());
    }
}

// Closes the view in the middle of a request: the request has to end with it, and no later
// callback may open a box or start the game.
TEST_F(UICheckUpdateTest, ClosingTheViewAbortsItsRequestAndNothingFollows) {
    Installed({{"Lua/A.lua", "same"}});
    ListNeverArrives();
    UICheckUpdate* view = Boot();
    ASSERT_NE(view, nullptr);
    // Waits until the request has reached the server, so there is really something in flight to
    // abort.
    ASSERT_TRUE(StepUntil([&] { return server->CountFor("/Android/md5files.txt") == 1; }));
    ASSERT_EQ(HttpClient::ActiveCount(), 1u);

    WindowMgr::Instance()->Close(view->GUID);
    StepUntil([] { return false; }, 50);
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
    EXPECT_FALSE(ViewOpen());
    EXPECT_FALSE(BoxShown());
    EXPECT_FALSE(GameStarted());
    // The status stays at the list download, which shows that the abort was not reported as an
    // error.
    EXPECT_EQ(Status(), kListing);
    // The script still gets its disable call, while the destroy call is taken over by the view
    // itself.
    EXPECT_TRUE(LogHas("probe OnDisable"));
    EXPECT_FALSE(LogHas("probe OnDestroy"));
}

TEST(UICheckUpdateZipUrl, ReplacesTheLastSegmentsExtension) {
    struct Case {
        const char* path;
        const char* url;
    };
    // Only the part after the last slash is looked at, so the dot in dir.v2 stays. Of several
    // extensions just the last is replaced: b.tar.gz becomes b.tar.zip.
    const Case cases[] = {
        {"Lua/Main.lua", "http://h/Android/StreamingAssets/Lua/Main.zip"},
        {"noext", "http://h/Android/StreamingAssets/noext.zip"},
        {"dir.v2/file", "http://h/Android/StreamingAssets/dir.v2/file.zip"},
        {"a/b.tar.gz", "http://h/Android/StreamingAssets/a/b.tar.zip"},
        {"ui/x.zip", "http://h/Android/StreamingAssets/ui/x.zip"},
        // A path names a file: nothing in it may turn into a query or a fragment.
        {"a/what?b=1#c%.lua", "http://h/Android/StreamingAssets/a/what%3Fb=1%23c%25.zip"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UICheckUpdate::ZipUrl("http://h/Android/", c.path), c.url) << c.path;
}

}  // namespace
}  // namespace gh
