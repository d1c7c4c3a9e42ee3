// What scripts see of the HTTP request manager and the avatar/QR cache: a Lua state with every system
// class published, the loopback server in the test process, the player stepped by the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Register.h"
#include "assets/HttpRequestMgr.h"
#include "bind/LuaException.h"
#include "bind/LuaFileLoader.h"
#include "bind/LuaState.h"
#include "devserver/LoopbackHttpServer.h"
#include "engine/device/Application.h"
#include "engine/net/HttpCache.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

using Reply = LoopbackHttpServer::Reply;

// Each test gets a new Lua state, while the shared manager, the HTTP client and the cache live on
// from test to test. Scripts write what they hear into the global table `heard`, and the C++ side
// reads it back by running small chunks in the same state.
class HttpScriptTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        RegisterSystemComponents();
        HttpClient::Reset();
        HttpCache::SetEnabled(true);
        // The loader is made before the state and released after it in TearDown, so it is there
        // for as long as the state may want to load a file.
        loader = std::make_unique<LuaFileLoader>();
        lua = std::make_unique<LuaState>();
        PublishSystemClasses(*lua);
        // These are globals on purpose: each Run is a chunk of its own, and a local would be gone
        // by the next one.
        Run("base = 'http://127.0.0.1:" + std::to_string(server.port()) + "'; heard = {}");
        Run("function note(s) heard[#heard + 1] = s end");
        server.Route("/text", [](const auto&) { return Reply::Text("hi there"); });
        server.Route("/bytes", [](const auto&) { return Reply::Text(std::string("A\0B\0", 4)); });
        server.Route("/missing", [](const auto&) { return Reply::Text("", 404, "Not Found"); });
    }
    void TearDown() override {
        // The shared manager outlives the state: leave it as a fresh one would be.
        HttpRequestMgr* shared = HttpRequestMgr::Instance();
        // Requests are stopped first so that none reports during the cleanup. The callbacks are
        // then cleared while the Lua state still exists, because they may hold functions that
        // belong to it.
        shared->StopAllRequest();
        shared->OnDownloadProgress = nullptr;
        shared->OnDownLoadFileFinish = nullptr;
        shared->OnDownLoadTextFinish = nullptr;
        shared->OnDownLoadBytesFinish = nullptr;
        shared->OnDownloadError = nullptr;
        lua.reset();
        loader.reset();
        HttpClient::Reset();
        test::EngineTest::TearDown();
    }
    // A script error becomes a test failure and an empty result instead of ending the test.
    // Callers therefore have to check for an empty list before they read the first value.
    std::vector<LuaValue> Run(const std::string& chunk) {
        try {
            return lua->DoString(chunk, "=test");
        } catch (const LuaException& e) {
            ADD_FAILURE() << e.what();
            return {};
        }
    }
    std::string Heard() {
        std::vector<LuaValue> r = Run("return table.concat(heard, '|')");
        return r.empty() ? "" : r[0].AsString();
    }
    // The count lives in Lua, so it is asked for anew at each step. Notes that the script wrote
    // while it ran count towards n as well.
    bool UntilHeard(int n) {
        return LoopbackHttpServer::StepUntil([&] {
            std::vector<LuaValue> r = Run("return #heard");
            return !r.empty() && r[0].AsNumber() >= n;
        });
    }

    LoopbackHttpServer server;
    std::unique_ptr<LuaFileLoader> loader;
    std::unique_ptr<LuaState> lua;
};

TEST_F(HttpScriptTest, ScriptsGetIdsTextsBytesAndErrorsThroughTheirCallbacks) {
    // The helper n looks up the global `ids` when it is called, so the callbacks can be set before
    // the table is filled. If the first id is 41, the second prints as 42 - 41 + 1 = 2. One
    // callback is a delegate made from a function and a table, and the table arrives as its first
    // argument, `self`; the others are plain functions.
    Run(R"(
        local mgr = Singletion_HttpRequestMgr.Instance
        -- The shared manager's ids continue over tests: name them by their distance to the first.
        local function n(id) return tostring(id - ids[1] + 1) end
        mgr.OnDownLoadTextFinish = function(id, txt) note('text ' .. n(id) .. ' ' .. txt) end
        mgr.OnDownLoadBytesFinish = HttpRequestMgr.DelegateBytesFinish(function(self, id, bytes)
            note(self.tag .. ' ' .. n(id) .. ' ' .. bytes.Length .. ' ' ..
                 bytes[0] .. ',' .. bytes[1] .. ',' .. bytes[3])
        end, {tag = 'bytes'})
        mgr.OnDownloadError = function(id, msg, code) note('error ' .. n(id) .. ' ' .. msg .. ' ' .. code) end
        ids = {}
        ids[1] = mgr:CreateTextRequest(base .. '/text')
        ids[2] = mgr:CreateBytesRequest(base .. '/bytes')
        ids[3] = mgr:CreateTextRequest(base .. '/missing')
        note('ids ' .. n(ids[2]) .. ',' .. n(ids[3]) .. ' ' .. type(ids[1]))
    )");
    // Four notes: the line with the ids, written at once, and one outcome for each of the three
    // requests.
    ASSERT_TRUE(UntilHeard(4));
    std::string heard = Heard();
    // An id reaches a script as userdata and not as a Lua number, which is why the script uses
    // tostring before joining it to text.
    EXPECT_NE(heard.find("ids 2,3 userdata"), std::string::npos) << heard;
    EXPECT_NE(heard.find("text 1 hi there"), std::string::npos) << heard;
    // The route answers with four bytes, A, zero, B, zero. The array counts from 0 in the script,
    // so the indices 0, 1 and 3 give 65, 0 and 0.
    EXPECT_NE(heard.find("bytes 2 4 65,0,0"), std::string::npos) << heard;
    EXPECT_NE(heard.find("error 3 Not Found 404"), std::string::npos) << heard;
}

TEST_F(HttpScriptTest, IdsCountAcrossKindsAndAStopEndsEveryReport) {
    server.Route("/ping", [](const auto&) { return Reply::Text("pong"); });
    server.Route("/slow", [](const auto&) {
        Reply r = Reply::Text(std::string(3 << 20, 's'));
        // At 1048576 bytes a poll the body takes at least three polls, so the stop in the first
        // progress report comes before the download is complete.
        r.bytesPerPoll = 1 << 20;
        return r;
    });
    test::TempDir dir;
    const std::string file = (dir.path() / "slow.bin").string();
    // The paths go in as values and not as part of the script text, so that no character in them
    // needs escaping.
    lua->SetGlobal("file", LuaValue(file));
    lua->SetGlobal("missing", LuaValue((dir.path() / "no-folder" / "f.bin").string()));
    // A manager made by the script counts from 1, unlike the shared one. The download with id 3 is
    // stopped from inside its own progress callback, the hardest moment, as the manager is just
    // then working on it. The path is searched for as plain text, since dots and dashes would
    // otherwise act as a Lua pattern. Counting the results with select shows that the call without
    // an id returns nothing at all, not even nil.
    Run(R"(
        mgr = HttpRequestMgr.New()
        mgr.OnDownLoadTextFinish = function(id, txt) note('text ' .. tostring(id)) end
        mgr.OnDownLoadBytesFinish = function(id, bytes) note('bytes ' .. tostring(id)) end
        mgr.OnDownLoadFileFinish = function(id) note('file ' .. tostring(id)) end
        mgr.OnDownloadError = function(id, msg, code)
            note('error ' .. tostring(id) .. ' ' .. tostring(string.find(msg, missing, 1, true) ~= nil) .. ' ' .. code)
        end
        mgr.OnDownloadProgress = function(id, got, total)
            note('progress ' .. tostring(id) .. ' ' .. total)
            if tostring(id) == '3' then mgr:StopRequest(id) end
        end
        note(tostring(mgr:CreateTextRequest(base .. '/text')))
        note(tostring(mgr:CreateBytesRequest(base .. '/bytes')))
        note('results ' .. select('#', mgr:CreateGetRequest(base .. '/ping')))
        note(tostring(mgr:CreateFileRequest(base .. '/slow', file)))
        note(tostring(mgr:CreateFileRequest(base .. '/text', missing)))
    )");
    // Read before a single frame was stepped: the script's own notes are there and no callback has
    // run yet.
    EXPECT_EQ(Heard(), "1|2|results 0|3|4");
    // Five notes from the script and five reports: text 1, bytes 2, one progress each for 3 and 4,
    // and the error for 4.
    ASSERT_TRUE(UntilHeard(10));
    auto size = [&] {
        // With an error code the query does not throw on a missing file; that counts as size 0,
        // which is right for a download stopped before its first write.
        std::error_code ec;
        uintmax_t n = std::filesystem::file_size(file, ec);
        return ec ? 0 : n;
    };
    const uintmax_t before = size();
    Frames(60);
    EXPECT_EQ(size(), before) << "the stopped download stops growing";
    // Each reports once, the stopped one only its first progress; the file into a missing folder
    // fails with its path and code 0.
    std::vector<LuaValue> r = Run("table.sort(heard); return table.concat(heard, '|')");
    ASSERT_FALSE(r.empty());
    // Sorting puts the digits first. The total of 8 is the length of "hi there": the request into
    // the missing folder still reports its progress before the write fails. The word true in its
    // error says that the message contains the path.
    EXPECT_EQ(r[0].AsString(), "1|2|3|4|bytes 2|error 4 true 0|progress 3 " + std::to_string(3 << 20) +
                                   "|progress 4 8|results 0|text 1");
    // The fire-and-forget request is a POST without a body.
    ASSERT_TRUE(LoopbackHttpServer::StepUntil([&] { return server.CountFor("/ping") == 1; }));
    for (const auto& req : server.requests()) {
        if (req.target != "/ping") continue;
        EXPECT_EQ(req.method, "POST");
        EXPECT_TRUE(req.body.empty());
    }
}

TEST_F(HttpScriptTest, ABadUrlIsAScriptErrorAndAnIdIsUsedUp) {
    // The C++ exception must arrive as an ordinary Lua error that pcall can catch, with its text
    // kept. The failed call has used id 1, so the next one gets 2.
    Run(R"(
        local mgr = HttpRequestMgr.New()
        local ok, err = pcall(function() return mgr:CreateTextRequest('no url here') end)
        note(tostring(ok) .. ' ' .. tostring(string.find(err, 'Invalid URI', 1, true) ~= nil))
        note(tostring(mgr:CreateTextRequest(base .. '/text')))
    )");
    EXPECT_EQ(Heard(), "false true|2");
}

TEST_F(HttpScriptTest, RequestMethodsAndStatesAreTheEnginesByName) {
    // Every name of the two tables, with the value the engine gives it.
    Run(R"(
        for _, t in ipairs({'Methods', 'States'}) do
            local names = {}
            for name, value in pairs(HttpRequest[t]) do names[#names + 1] = name .. '=' .. value end
            table.sort(names)
            note(t .. ' ' .. table.concat(names, ','))
        end
        local req = GameUtils.NewHttpRequest(base .. '/text', nil)
        req.method = HttpRequest.Methods.Patch
        note(tostring(req.method == HttpRequest.Methods.Patch) .. ' ' ..
             tostring(req.state == HttpRequest.States.Initial))
        local ok, err = pcall(function() req.method = 6 end)
        note(tostring(ok) .. ' ' .. tostring(string.find(err, 'HttpRequest.method: no method 6', 1, true) ~= nil))
    )");
    // The names are sorted because pairs promises no order. The last pair comes from setting
    // method 6, one past Patch, the highest: it must raise an error that names the field and the
    // number.
    EXPECT_EQ(Heard(),
              "Methods Delete=4,Get=0,Head=1,Patch=5,Post=2,Put=3|"
              "States Aborted=5,ConnectionTimedOut=6,Error=4,Finished=3,Initial=0,Processing=2,Queued=1,"
              "TimedOut=7|true true|false true");
    // The highest value of each C++ enum is tied to the number scripts see, so renumbering one
    // side alone makes the test fail.
    EXPECT_EQ(static_cast<int>(HttpMethod::Patch), 5);
    EXPECT_EQ(static_cast<int>(HttpRequestState::TimedOut), 7);
}

TEST_F(HttpScriptTest, CallbacksOfAClosedStateAreSilent) {
    Run(R"(
        local mgr = Singletion_HttpRequestMgr.Instance
        mgr.OnDownLoadTextFinish = function(id, txt) note('late ' .. txt) end
        mgr.OnDownloadError = function() note('late error') end
        mgr:CreateTextRequest(base .. '/text')
        mgr:CreateTextRequest(base .. '/missing')
    )");
    // The state is closed with two requests under way and its functions still set on the shared
    // manager. Heard() can't be asked afterwards, so the checks rest on the manager's count and
    // the captured log.
    lua->Dispose();
    ASSERT_TRUE(LoopbackHttpServer::StepUntil([] { return HttpClient::ActiveCount() == 0; }));
    EXPECT_EQ(HttpRequestMgr::Instance()->TrackedCount(), 0u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(HttpScriptTest, ScriptsSetQRCodesAndAvatarsOnImages) {
    SceneObject* go = SceneObject::Create("Img", true);
    auto* image = go->AddComponent<Image>();
    lua->SetGlobal("img", LuaValue(static_cast<Object*>(image)));
    // The empty text and the 3000 characters both lack a QR code, since the largest one holds 2953
    // bytes. The sprite set before must stay the very same object, which rawequal checks.
    Run(R"(
        local heads = ComponentSingletion_WXHeadsMgr.Instance
        heads:SetShareQRTexture(nil, img)
        note(tostring(img.sprite == nil))
        heads:SetShareQRTexture('share me', img)
        note(img.sprite.texture.width .. 'x' .. img.sprite.texture.height)
        -- A text without a QR code sets nothing and raises nothing.
        local shown = img.sprite
        local ok = pcall(function()
            heads:SetShareQRTexture('', img)
            heads:SetShareQRTexture(string.rep('x', 3000), img)
        end)
        note(tostring(ok) .. ' ' .. tostring(rawequal(img.sprite, shown)))
        heads:GetWXHead(base .. '/missing', img)
    )");
    EXPECT_EQ(Heard(), "true|256x256|true true");
    // The avatar request is made at the end of the script but sent in later frames, so the test
    // waits until the server has seen it.
    ASSERT_TRUE(LoopbackHttpServer::StepUntil([&] { return server.CountFor("/missing") == 1; }));
}

TEST_F(HttpScriptTest, ScriptsShowRemoteImagesThroughGameUtils) {
    test::TempDir dir;
    // Both paths lie in the temporary folder, so files the download may keep under them go away
    // with the test.
    Application::SetPaths((dir.path() / "app").string(), (dir.path() / "data").string());
    auto* picture = new Texture2D(5, 4);
    const std::string png = picture->EncodeToPNG();
    // The image data is copied into the route because the server is a fixture member and outlives
    // this local string.
    server.Route("/pic.png", [png](const auto&) { return Reply::Text(png); });
    auto* image = SceneObject::Create("Img", true)->AddComponent<Image>();
    lua->SetGlobal("img", LuaValue(static_cast<Object*>(image)));
    Run("GameUtils.DownloadImage(base .. '/pic.png', img)");
    ASSERT_TRUE(LoopbackHttpServer::StepUntil([&] { return image->sprite() != nullptr; }));
    EXPECT_EQ(image->sprite()->texture()->width(), 5);
    EXPECT_EQ(server.CountFor("/pic.png"), 1u);
}

}  // namespace
}  // namespace gh
