/*
 * Runs an HttpRequestMgr against an HTTP server inside the test process and checks its ids,
 * reports, written files, time-outs and use of the cache. A test routes paths on the server,
 * creates requests and then steps frames; the manager's callbacks append strings to one shared
 * list, which the helpers filter and count. Nothing is reported until frames are stepped, so a
 * test may create several requests and look at the ids before the first answer. The HTTP client
 * and its cache are static state shared by the tests, which is why setup and teardown reset the
 * client around each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/HttpRequestMgr.h"
#include "devserver/LoopbackHttpServer.h"
#include "engine/device/Application.h"
#include "engine/io/FileUtil.h"
#include "engine/net/HttpCache.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

using Reply = LoopbackHttpServer::Reply;

std::string Id(int64_t id) {
    return std::to_string(id);
}

// A manager of its own per test whose five callbacks write what they hear to `events`.
class HttpRequestMgrTest : public test::EngineTest {
protected:
    // The client is reset and the cache switched on before the manager exists, so requests or
    // settings left by an earlier test cannot reach it.
    void SetUp() override {
        test::EngineTest::SetUp();
        HttpClient::Reset();
        HttpCache::SetEnabled(true);
        mgr = std::make_unique<HttpRequestMgr>();
        Listen(*mgr);
        server.Route("/text", [](const auto&) { return Reply::Text("hello"); });
        // The explicit length 4 is needed because the text starts with a zero byte; built from the
        // literal alone, the string would be empty.
        server.Route("/bytes", [](const auto&) { return Reply::Text(std::string("\x00\x01\x00\xff", 4)); });
        server.Route("/hang", [](const auto&) {
            Reply r;
            r.neverReply = true;
            return r;
        });
    }
    // The manager goes first because its callbacks capture the fixture. The client is reset after
    // that, while the engine is still up.
    void TearDown() override {
        mgr.reset();
        HttpClient::Reset();
        test::EngineTest::TearDown();
    }

    // The lambdas hold `this`, so a manager passed in must be gone before the fixture is. The
    // strings have the form kind, id, payload; an error ends with its code, as in "error 3 Not
    // Found 404".
    void Listen(HttpRequestMgr& m) {
        using M = HttpRequestMgr;
        m.OnDownloadProgress = M::DelegateProgress([this](int64_t id, float got, float total) {
            // The pairs carry no id, so a test that compares them must run a single download that
            // reports progress.
            progress.emplace_back(got, total);
            events.push_back("progress " + Id(id));
        });
        m.OnDownLoadFileFinish =
            M::DelegateFileFinish([this](int64_t id) { events.push_back("file " + Id(id)); });
        m.OnDownLoadTextFinish = M::DelegateTextFinish(
            [this](int64_t id, std::string t) { events.push_back("text " + Id(id) + " " + t); });
        m.OnDownLoadBytesFinish = M::DelegateBytesFinish([this](int64_t id, std::vector<uint8_t> b) {
            // Holds the latest payload alone; a second bytes request would overwrite the first.
            bytes = b;
            events.push_back("bytes " + Id(id));
        });
        m.OnDownloadError = M::DelegateError([this](int64_t id, std::string msg, int32_t code) {
            events.push_back("error " + Id(id) + " " + msg + " " + std::to_string(code));
        });
    }
    // Events other than progress, in order.
    std::vector<std::string> Outcomes() const {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match at the very start and nowhere else, so
        // this is a test for the prefix "progress".
        for (const std::string& e : events)
            if (e.rfind("progress", 0) != 0) out.push_back(e);
        return out;
    }
    // Steps until at least n outcomes are there. More may have come in the same step, so a test
    // that needs an exact number compares the list afterwards.
    bool UntilOutcomes(size_t n) {
        return LoopbackHttpServer::StepUntil([&] { return Outcomes().size() >= n; });
    }
    std::string Refused(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + path;
    }

    LoopbackHttpServer server;
    test::TempDir dir;
    // Declared before the lists its callbacks write to, so by member order alone it would be
    // destroyed after them. The explicit reset in TearDown is what keeps a late callback from
    // writing to a dead vector.
    std::unique_ptr<HttpRequestMgr> mgr;
    std::vector<std::string> events;
    std::vector<std::pair<float, float>> progress;
    std::vector<uint8_t> bytes;
};

// Ids start at 1 and are shared by the text, bytes and file kinds. The request without an id must
// not leave a gap: the file request after it gets 3, not 4.
TEST_F(HttpRequestMgrTest, IdsCountEveryTrackedRequestAndEachReportsItsOutcome) {
    server.Route("/file", [](const auto&) { return Reply::Text("file body"); });
    server.Route("/ping", [](const auto&) { return Reply::Text("pong"); });
    const std::string path = (dir.path() / "f.bin").string();
    EXPECT_EQ(mgr->CreateTextRequest(server.Url("/text")), 1);
    EXPECT_EQ(mgr->CreateBytesRequest(server.Url("/bytes")), 2);
    mgr->CreateGetRequest(server.Url("/ping"));  // no id
    EXPECT_EQ(mgr->CreateFileRequest(server.Url("/file"), path), 3);
    EXPECT_EQ(mgr->TrackedCount(), 3u);
    EXPECT_TRUE(events.empty());

    ASSERT_TRUE(UntilOutcomes(3));
    std::vector<std::string> got = Outcomes();
    // The answers may finish in a different order from run to run, so they are sorted before the
    // comparison.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"bytes 2", "file 3", "text 1 hello"}));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 1, 0, 255}));
    EXPECT_EQ(FileUtil::ReadAll(path), "file body");
    EXPECT_EQ(mgr->TrackedCount(), 0u);
    // This request has no id and no callback, so the server's own count is the one sign that it
    // was sent.
    ASSERT_TRUE(LoopbackHttpServer::StepUntil([&] { return server.CountFor("/ping") == 1; }));
    for (const auto& req : server.requests()) {
        if (req.target != "/ping") continue;
        // CreateGetRequest goes out as a POST with an empty body, and this pins it.
        EXPECT_EQ(req.method, "POST");
        EXPECT_TRUE(req.body.empty());
    }
    // Finished requests do not give their ids back: three were used, so the next is 4 although
    // nothing is tracked any more.
    EXPECT_EQ(mgr->CreateTextRequest(server.Url("/text")), 4);
}

TEST_F(HttpRequestMgrTest, AFileIsAppendedInFragmentsWithProgressInBytes) {
    std::string body;
    // The body is 2621443 bytes: two whole fragments of 1048576 and a rest of 524291. That covers
    // both the writes during the transfer and the last, shorter one at its end. The bytes change
    // from one to the next, so a lost or shifted byte breaks the comparison with the file.
    for (int i = 0; i < (5 << 19) + 3; ++i) body += static_cast<char>((i * 131) >> 3);
    server.Route("/big", [&](const auto&) {
        Reply r = Reply::Text(body);
        // At 400000 bytes a poll the body needs at least seven polls, which leaves steps in
        // between where the growing file can be measured.
        r.bytesPerPoll = 400000;
        return r;
    });
    // The five bytes already in the file prove that the download appends. They also make sure that
    // the size query below finds a file from the first step on, as it would throw on a missing
    // one.
    const std::string path = dir.Write("dl/existing.bin", "kept:");
    const int64_t id = mgr->CreateFileRequest(server.Url("/big"), path);
    // While it runs the file grows by whole fragments only.
    std::vector<uintmax_t> sizes;
    ASSERT_TRUE(LoopbackHttpServer::StepUntil([&] {
        sizes.push_back(std::filesystem::file_size(path));
        return !Outcomes().empty();
    }));
    EXPECT_EQ(Outcomes(), std::vector<std::string>{"file " + Id(id)});
    EXPECT_EQ(FileUtil::ReadAll(path), "kept:" + body);
    // Less the 5 old bytes, the size must be a multiple of 1048576 while the download runs. The
    // last sample is left out because it is taken when the rest has already been written. Writing
    // the bound as i + 1 keeps it from wrapping round on an empty list.
    for (size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ((sizes[i] - 5) % (1u << 20), 0u) << sizes[i];
    // The size 1048581 must have been seen at least once; otherwise the first fragment would have
    // reached the disk only together with later ones.
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), 5u + (1u << 20)), sizes.end());
    ASSERT_GE(progress.size(), 3u);
    // The finish comes last, with a progress report directly before it, so a listener sees the
    // full amount before it hears that the file is done.
    EXPECT_EQ(events.back(), "file " + Id(id));
    EXPECT_EQ(events[events.size() - 2], "progress " + Id(id));
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i].first, progress[i - 1].first);
    // Exact comparison of floats works here because whole numbers up to 16777216 fit a float
    // without rounding, and 2621443 is well below that.
    EXPECT_EQ(progress.back(), std::make_pair(float(body.size()), float(body.size())));
    EXPECT_FALSE(mgr->IsTracked(id));
}

TEST_F(HttpRequestMgrTest, FailuresReachOnlyTheErrorCallbackWithIdMessageAndCode) {
    server.Route("/missing", [](const auto&) { return Reply::Text("none", 404, "Not Found"); });
    server.Route("/broken", [](const auto&) { return Reply::Text("x", 500, "Server Broke"); });
    server.Route("/huge", [](const auto&) {
        Reply r = Reply::Text(std::string(1000, 'h'));
        // Only the announced length is too large, by one byte; the body itself has 1000. The
        // expected code is 0, as the failure is neither an HTTP status nor a socket error.
        r.announcedLength = HttpRequest::kDefaultMaxBodySize + 1;
        return r;
    });
    // Taken from the platform's header because the number differs between systems.
    const std::string refused = std::to_string(ECONNREFUSED);
    const std::string file = (dir.path() / "x.bin").string();
    // Creation is wrapped in a function so that a request starts inside the loop, after the events
    // of the case before were cleared.
    struct Case {
        std::function<int64_t()> create;
        std::string expected;  // after "error <id> "
    } cases[] = {
        {[&] { return mgr->CreateTextRequest(server.Url("/missing")); }, "Not Found 404"},
        {[&] { return mgr->CreateBytesRequest(server.Url("/broken")); }, "Server Broke 500"},
        {[&] { return mgr->CreateFileRequest(server.Url("/missing"), file); }, "Not Found 404"},
        {[&] { return mgr->CreateTextRequest(server.Url("/huge")); },
         "the response body is larger than " + std::to_string(HttpRequest::kDefaultMaxBodySize) + " bytes 0"},
    };
    for (const Case& c : cases) {
        events.clear();
        int64_t id = c.create();
        ASSERT_TRUE(UntilOutcomes(1)) << c.expected;
        // Two more frames give a second, wrong report the chance to show up before the list is
        // compared.
        Frames(2);
        EXPECT_EQ(Outcomes(), std::vector<std::string>{"error " + Id(id) + " " + c.expected});
        EXPECT_FALSE(mgr->IsTracked(id));
    }
    // The 404 answer had a body, but a failed download must not leave it behind as a file.
    EXPECT_FALSE(FileUtil::Exists(file));

    // A refused connection: the socket's error code, for every kind of request.
    for (auto create :
         {std::function<int64_t()>([&] { return mgr->CreateTextRequest(Refused("/t")); }),
          std::function<int64_t()>([&] { return mgr->CreateFileRequest(Refused("/f"), file); })}) {
        events.clear();
        int64_t id = create();
        ASSERT_TRUE(UntilOutcomes(1));
        ASSERT_EQ(Outcomes().size(), 1u);
        const std::string e = Outcomes()[0];
        // The message text depends on the system, so just its surroundings are checked. With id 5
        // and code 111 an empty message would give "error 5  111", 12 characters; the length must
        // be more than 12, which demands at least one character of message.
        EXPECT_EQ(e.rfind("error " + Id(id) + " ", 0), 0u) << e;
        EXPECT_EQ(e.substr(e.size() - refused.size() - 1), " " + refused) << e;
        EXPECT_GT(e.size(), ("error " + Id(id) + " " + refused).size() + 1) << "message missing: " << e;
    }
}

TEST_F(HttpRequestMgrTest, AStoppedRequestIsNeverReportedAgain) {
    // At 100000 bytes a poll the 3145728 bytes need 32 polls, so the first progress report comes
    // long before the end and the stop hits a running transfer.
    server.Route("/slow", [](const auto&) {
        Reply r = Reply::Text(std::string(3 << 20, 's'));
        r.bytesPerPoll = 100000;
        return r;
    });
    const std::string path = (dir.path() / "slow.bin").string();
    const int64_t file = mgr->CreateFileRequest(server.Url("/slow"), path);
    // A second request that gets no answer shows that stopping one leaves the other tracked.
    const int64_t text = mgr->CreateTextRequest(server.Url("/hang"));
    ASSERT_TRUE(LoopbackHttpServer::StepUntil([&] { return !progress.empty(); }));
    mgr->StopRequest(file);
    mgr->StopRequest(file);  // no longer tracked: nothing
    mgr->StopRequest(999);
    EXPECT_FALSE(mgr->IsTracked(file));
    EXPECT_TRUE(mgr->IsTracked(text));
    const size_t heard = events.size();
    // Kept as an optional, so the comparison after the stop also covers the case that no fragment
    // had been written yet.
    const std::optional<std::string> written = FileUtil::ReadAll(path);
    Frames(100);
    EXPECT_EQ(events.size(), heard);
    EXPECT_EQ(FileUtil::ReadAll(path), written) << "the file stops growing";

    mgr->StopAllRequest();
    EXPECT_EQ(mgr->TrackedCount(), 0u);
    Frames(5);
    EXPECT_EQ(events.size(), heard);
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
}

TEST_F(HttpRequestMgrTest, StalledRequestsTimeOutIntoTheErrorCallback) {
    // The stall time-out comes from app.json's settings.
    dir.Write("app/app.json", R"({"settings": {"http": {"stallTimeout": 5}}})");
    ASSERT_TRUE(Application::Load((dir.path() / "app").string(), (dir.path() / "data").string()));
    server.Route("/stall-body", [](const auto&) {
        Reply r = Reply::Text(std::string(100000, 'b'));
        r.stallAfter = 1000;  // the head and a little of the body, then nothing
        return r;
    });
    const std::string path = (dir.path() / "t.bin").string();
    const int64_t text = mgr->CreateTextRequest(server.Url("/hang"));
    const int64_t file = mgr->CreateFileRequest(server.Url("/stall-body"), path);
    // Both requests must have arrived before the clock moves in whole seconds, so that the time
    // counted below is spent waiting for data and not for the connection.
    ASSERT_TRUE(LoopbackHttpServer::StepUntil([&] { return server.requests().size() == 2; }));
    // Four seconds stay under the limit of 5 and must report nothing; the two that follow bring
    // the wait to 6 and must end both requests.
    Frames(4, 1.0);
    EXPECT_TRUE(Outcomes().empty());
    Frames(2, 1.0);
    std::vector<std::string> got = Outcomes();
    std::sort(got.begin(), got.end());
    // The list matches the sorted events because the ids are 1 and 2, so the text request's line
    // sorts first.
    EXPECT_EQ(got,
              (std::vector<std::string>{"error " + Id(text) + " timed out: nothing received for 5 s 0",
                                        "error " + Id(file) + " timed out: nothing received for 5 s 0"}));
    EXPECT_EQ(mgr->TrackedCount(), 0u);
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
    // Less than a fragment arrived: nothing was written.
    EXPECT_FALSE(FileUtil::Exists(path));
}

TEST_F(HttpRequestMgrTest, WithoutSettingsTheClientsTimeOutsHold) {
    const int64_t text = mgr->CreateTextRequest(server.Url("/hang"));
    ASSERT_TRUE(LoopbackHttpServer::StepUntil([&] { return server.CountFor("/hang") == 1; }));
    // With the default of 60, this waits 58 seconds and the request must still run; three more
    // make 61, past the limit. The margin on both sides absorbs the frames stepped before.
    Frames(static_cast<int>(HttpRequest::kDefaultTimeout) - 2, 1.0);
    EXPECT_TRUE(mgr->IsTracked(text));
    Frames(3, 1.0);
    EXPECT_EQ(Outcomes(),
              std::vector<std::string>{"error " + Id(text) + " timed out: nothing received for 60 s 0"});
}

TEST_F(HttpRequestMgrTest, UnsetCallbacksSkipTheReportButTheRequestIsStillForgotten) {
    mgr->OnDownLoadFileFinish = nullptr;
    mgr->OnDownloadProgress = nullptr;
    mgr->OnDownloadError = nullptr;
    server.Route("/f", [](const auto&) { return Reply::Text("abc"); });
    const int64_t ok = mgr->CreateFileRequest(server.Url("/f"), (dir.path() / "u.bin").string());
    const int64_t bad = mgr->CreateTextRequest(server.Url("/nothing-here"));
    // With the callbacks gone, the tracked count falling to 0 is the signal to wait for. The text
    // callback is still set, so the empty list also shows that the failed text request was not
    // reported as a finish.
    ASSERT_TRUE(LoopbackHttpServer::StepUntil([&] { return mgr->TrackedCount() == 0; }));
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(mgr->IsTracked(ok));
    EXPECT_FALSE(mgr->IsTracked(bad));
}

// The id is taken before the URL is checked: the two failed calls use up 1 and 2, the call without
// an id uses none, and the next good request gets 3.
TEST_F(HttpRequestMgrTest, ABadUrlThrowsAndUsesUpItsId) {
    EXPECT_THROW(mgr->CreateTextRequest("not a url"), UriFormatError);
    EXPECT_THROW(mgr->CreateFileRequest("ftp://127.0.0.1/x", "/tmp/x"), UriFormatError);
    EXPECT_THROW(mgr->CreateGetRequest(""), UriFormatError);
    EXPECT_EQ(mgr->TrackedCount(), 0u);
    EXPECT_EQ(mgr->CreateTextRequest(server.Url("/text")), 3);
}

TEST_F(HttpRequestMgrTest, ASavePathThatCannotBeWrittenIsAnErrorNotAFinish) {
    server.Route("/f", [](const auto&) { return Reply::Text("data"); });
    const std::string path = (dir.path() / "no-such-folder" / "f.bin").string();
    const int64_t id = mgr->CreateFileRequest(server.Url("/f"), path);
    ASSERT_TRUE(UntilOutcomes(1));
    Frames(3);
    ASSERT_EQ(Outcomes().size(), 1u);
    // Just the start is compared, since what follows the path may be the system's own words.
    EXPECT_EQ(Outcomes()[0].rfind("error " + Id(id) + " cannot write " + path, 0), 0u) << Outcomes()[0];
    EXPECT_EQ(Outcomes()[0].substr(Outcomes()[0].size() - 2), " 0");
    EXPECT_FALSE(mgr->IsTracked(id));
}

TEST_F(HttpRequestMgrTest, TextRequestsUseTheClientCacheWhenItIsOnAndFileRequestsNever) {
    server.Route("/c", [](const auto&) {
        Reply r = Reply::Text("cacheable");
        r.headers.emplace_back("Cache-Control", "max-age=600");
        return r;
    });
    const std::string path = (dir.path() / "c.bin").string();
    struct Case {
        bool global;
        bool file;
        // How many of the two equal requests are expected to reach the server: 1 when the second
        // is answered from the cache, 2 when both are sent.
        size_t hits;
    } cases[] = {{true, false, 1}, {false, false, 2}, {true, true, 2}};
    for (const Case& c : cases) {
        HttpClient::Reset();
        HttpCache::SetEnabled(c.global);
        size_t before = server.CountFor("/c");
        // The second request starts after the first has finished; started together, neither could
        // find the other's answer in the cache.
        for (int i = 0; i < 2; ++i) {
            events.clear();
            if (c.file)
                mgr->CreateFileRequest(server.Url("/c"), path);
            else
                mgr->CreateTextRequest(server.Url("/c"));
            ASSERT_TRUE(UntilOutcomes(1));
        }
        EXPECT_EQ(server.CountFor("/c") - before, c.hits) << c.global << c.file;
    }
    HttpCache::SetEnabled(true);
}

TEST_F(HttpRequestMgrTest, AManagerThatGoesAwayHearsNothingMore) {
    bool heard = false;
    auto other = std::make_unique<HttpRequestMgr>();
    other->OnDownloadError =
        HttpRequestMgr::DelegateError([&](int64_t, std::string, int32_t) { heard = true; });
    other->OnDownLoadTextFinish =
        HttpRequestMgr::DelegateTextFinish([&](int64_t, std::string) { heard = true; });
    other->CreateTextRequest(server.Url("/text"));
    other->CreateTextRequest(server.Url("/hang"));
    // One request is about to be answered and one hangs. Destroying the manager must end both, or
    // the frames below would call lambdas set on an object that is gone.
    other.reset();
    Frames(20);
    EXPECT_FALSE(heard);
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
}

}  // namespace
}  // namespace gh
