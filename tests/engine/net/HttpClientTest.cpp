/*
 * Runs the HTTP client against a loopback server inside the test process and checks bodies,
 * failures, streaming, aborts, timeouts, caching, redirects and the fetches built for routines.
 * Most tests give the server a route, build a request with Make, send it and call Until, which
 * keeps stepping until the request is done. The request's callbacks write into a Seen, which the
 * test then compares along with the request's state and the server's own count of what reached it.
 * Nothing is delivered from inside Send, so a test that does not step sees no callback.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "devserver/LoopbackHttpServer.h"
#include "engine/content/UrlFetch.h"
#include "engine/loop/Player.h"
#include "engine/loop/Routine.h"
#include "engine/net/HttpCache.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace gh::test {
namespace {

using Reply = LoopbackHttpServer::Reply;

// What a request's callbacks saw.
struct Seen {
    // Counts each callback that is not a partial delivery, so it also counts those without a
    // response.
    int finished = 0;
    int streamed = 0;  // deliveries before the last one
    // Describes the latest callback; status, message and data keep their earlier values when that
    // one had no response.
    bool hadResponse = false;
    int status = 0;
    std::string message, data;
    std::vector<std::string> fragments;
    std::vector<std::pair<int64_t, int64_t>> progress;
    bool finishedLast = false;
};

// The client and its cache switch are shared by the whole process, so they are reset before and
// after each test. The server is a member: each test gets a new one without routes or counts, and
// it still exists while TearDown resets the client.
class HttpClientTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        HttpClient::Reset();
        HttpCache::SetEnabled(true);
    }
    void TearDown() override {
        HttpClient::Reset();
        HttpCache::SetEnabled(true);
        EngineTest::TearDown();
    }

    // Builds a request without sending it, so a test can still set options such as useStreaming.
    // The callbacks hold seen by reference: it must live until the request is done.
    std::shared_ptr<HttpRequest> Make(const std::string& path, Seen& seen,
                                      HttpMethod method = HttpMethod::Get) {
        auto r = HttpRequest::Create(server.Url(path), method, [&seen](HttpRequest&, HttpResponse* resp) {
            // Only a streamed response with more to come is partial. A null response, a plain one
            // and the last streamed one fall into the other branch.
            if (resp && resp->isStreamed && !resp->isStreamingFinished) {
                ++seen.streamed;
            } else {
                ++seen.finished;
            }
            seen.hadResponse = resp != nullptr;
            if (!resp) return;
            seen.status = resp->statusCode;
            seen.message = resp->message;
            seen.data = resp->data;
            // Moved out and appended, because each delivery brings only the fragments that arrived
            // since the previous one.
            for (std::string& f : resp->GetStreamedFragments()) seen.fragments.push_back(std::move(f));
            seen.finishedLast = resp->isStreamingFinished;
        });
        r->onDownloadProgress = [&seen](HttpRequest&, int64_t got, int64_t length) {
            seen.progress.emplace_back(got, length);
        };
        return r;
    }
    bool Until(const std::shared_ptr<HttpRequest>& r) {
        return LoopbackHttpServer::StepUntil([&] { return r->IsDone(); });
    }
    // A request sent to "/hang", which never replies, once the server has received it (null when it
    // never arrives).
    std::shared_ptr<HttpRequest> SendUnanswered(Seen& seen) {
        server.Route("/hang", [](const auto&) {
            Reply r;
            r.neverReply = true;
            return r;
        });
        auto r = Make("/hang", seen);
        r->Send();
        // Waiting for the server's count puts the request past the queue and into flight before
        // the test aborts it or lets it time out.
        if (!LoopbackHttpServer::StepUntil([&] { return server.CountFor("/hang") == 1; })) return nullptr;
        return r;
    }

    LoopbackHttpServer server;
};

TEST_F(HttpClientTest, GetDeliversTheWholeBodyWithItsNulsOnceAndNeverFromInsideSend) {
    // The length is given because a plain C string would end at the first nul, after one byte.
    const std::string body("a\0b\0\0c", 6);
    server.Route("/text", [&](const auto&) { return Reply::Text(body); });
    Seen seen;
    auto r = Make("/text", seen);
    r->Send();
    // Send only queues the request, so a caller can finish its own work before the callback runs
    // in a later frame.
    EXPECT_EQ(r->state(), HttpRequestState::Queued);
    EXPECT_EQ(seen.finished, 0);
    ASSERT_TRUE(Until(r));
    EXPECT_EQ(r->state(), HttpRequestState::Finished);
    EXPECT_EQ(seen.finished, 1);
    EXPECT_EQ(seen.status, 200);
    EXPECT_EQ(seen.message, "OK");
    EXPECT_EQ(seen.data, body);
    ASSERT_FALSE(seen.progress.empty());
    EXPECT_EQ(seen.progress.back(), std::make_pair(int64_t{6}, int64_t{6}));
    Frames(3);
    EXPECT_EQ(seen.finished, 1);
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
}

TEST_F(HttpClientTest, FailureStatusesComeWithTheirReasonPhrase) {
    struct Case {
        int status;
        std::string reason, expected;
    } cases[] = {
        {404, "Not Found", "Not Found"},
        {500, "Broken Today", "Broken Today"},
        {503, "", "Service Unavailable"},  // no phrase sent: the standard one
    };
    for (const Case& c : cases) {
        server.Route("/s", [&](const auto&) { return Reply::Text("x", c.status, c.reason); });
        Seen seen;
        auto r = Make("/s", seen);
        r->Send();
        ASSERT_TRUE(Until(r));
        // A reply with a failure status is still a finished request; Error is kept for transfers
        // that bring no usable response.
        EXPECT_EQ(r->state(), HttpRequestState::Finished) << c.status;
        EXPECT_EQ(seen.status, c.status);
        EXPECT_EQ(seen.message, c.expected);
        EXPECT_FALSE(r->response()->IsSuccess());
    }
}

TEST_F(HttpClientTest, TransferFailuresEndWithAnErrorAndNoResponse) {
    struct Case {
        const char* name;
        Reply reply;
        bool refused = false;
    } cases[] = {
        {"refused", {}, true},
        {"closed without reply",
         [] {
             Reply r;
             r.closeWithoutReply = true;
             return r;
         }()},
        {"cut short",
         [] {
             Reply r = Reply::Text("abc");
             // Three bytes follow an announced length of 10, so the connection ends with 7
             // missing.
             r.announcedLength = 10;
             return r;
         }()},
        {"closed inside the body",
         [] {
             Reply r = Reply::Text(std::string(5000, 'c'));
             r.cutAfter = 1000;
             return r;
         }()},
    };
    for (const Case& c : cases) {
        server.Route("/f", [&](const auto&) { return c.reply; });
        // Nothing listens on the closed port, so the connection itself is refused and the route
        // above is not used.
        std::string url = c.refused
                              ? "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/f"
                              : server.Url("/f");
        int calls = 0;
        // A non-null marker, never followed: finding null later proves that the callback ran and
        // was given null.
        HttpResponse* got = reinterpret_cast<HttpResponse*>(1);
        auto r = HttpRequest::Create(url, HttpMethod::Get, [&](HttpRequest&, HttpResponse* resp) {
            ++calls;
            got = resp;
        });
        r->Send();
        ASSERT_TRUE(Until(r)) << c.name;
        EXPECT_EQ(r->state(), HttpRequestState::Error) << c.name;
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(got, nullptr) << c.name;
        ASSERT_TRUE(r->exception()) << c.name;
        EXPECT_FALSE(r->exception()->message.empty()) << c.name;
        if (c.refused) {
            EXPECT_EQ(r->exception()->socketError, ECONNREFUSED);
            EXPECT_TRUE(r->exception()->IsSocketError());
        }
    }
}

TEST_F(HttpClientTest, BodiesOverTheLimitAreRefusedBeforeTheyAreHeld) {
    struct Case {
        const char* name;
        bool chunked;
        int64_t announced;
    } cases[] = {
        {"announced", false, -1},
        {"chunked", true, -1},
        {"announced short, sent long", false, 10},
    };
    for (const Case& c : cases) {
        // The body is 200000 bytes against a limit of 1000. With a length announced the client can
        // refuse at the header; a chunked body has no length in advance, so it must be refused
        // while it is being counted.
        server.Route("/big", [&](const auto&) {
            Reply r = Reply::Text(std::string(200000, 'z'));
            r.chunked = c.chunked;
            r.announcedLength = c.announced;
            return r;
        });
        Seen seen;
        auto r = Make("/big", seen);
        r->maxBodySize = 1000;
        r->Send();
        ASSERT_TRUE(Until(r)) << c.name;
        if (c.announced == 10) {
            // The server said 10 bytes: the client reads 10 and stops there.
            EXPECT_EQ(r->state(), HttpRequestState::Finished) << c.name;
            EXPECT_EQ(seen.data.size(), 10u);
            continue;
        }
        EXPECT_EQ(r->state(), HttpRequestState::Error) << c.name;
        ASSERT_TRUE(r->exception());
        EXPECT_EQ(r->exception()->message, "the response body is larger than 1000 bytes");
        // The client refused the body itself, so no socket error is reported.
        EXPECT_EQ(r->exception()->socketError, 0);
        EXPECT_FALSE(seen.hadResponse);
        EXPECT_LE(r->received(), 1000);
    }
}

TEST_F(HttpClientTest, StreamedBodiesArriveInFragmentsInBatchesThenAFinalDelivery) {
    std::string body;
    for (int i = 0; i < (5 << 19); ++i) body += static_cast<char>(i * 7 + (i >> 10));  // 2.5 MiB
    server.Route("/file", [&](const auto&) {
        Reply r = Reply::Text(body);
        // 2621440 bytes at 300000 a poll need at least 9 polls, enough for deliveries before the
        // last.
        r.bytesPerPoll = 300000;  // arrives over many frames
        return r;
    });
    Seen seen;
    auto r = Make("/file", seen);
    r->useStreaming = true;
    r->Send();
    ASSERT_TRUE(Until(r));
    EXPECT_EQ(r->state(), HttpRequestState::Finished);
    EXPECT_EQ(seen.finished, 1);
    EXPECT_GE(seen.streamed, 1);
    EXPECT_TRUE(seen.finishedLast);
    // Full fragments hold 1 MiB: 2.5 MiB gives two of them and a rest of 512 KiB.
    ASSERT_EQ(seen.fragments.size(), 3u);
    EXPECT_EQ(seen.fragments[0].size(), 1u << 20);
    EXPECT_EQ(seen.fragments[1].size(), 1u << 20);
    EXPECT_EQ(seen.fragments[2].size(), 1u << 19);
    EXPECT_EQ(seen.fragments[0] + seen.fragments[1] + seen.fragments[2], body);
    // A streamed body is handed over in fragments alone, so data stays empty.
    EXPECT_TRUE(seen.data.empty());
    ASSERT_GE(seen.progress.size(), 2u);
    for (size_t i = 1; i < seen.progress.size(); ++i)
        EXPECT_GT(seen.progress[i].first, seen.progress[i - 1].first);
    EXPECT_EQ(seen.progress.back(), std::make_pair(int64_t(body.size()), int64_t(body.size())));
}

TEST_F(HttpClientTest, AStreamedRequestWithAFailureStatusIsDeliveredOnceWithoutFragments) {
    server.Route("/file", [&](const auto&) { return Reply::Text(std::string(3000, 'e'), 403, "Forbidden"); });
    Seen seen;
    auto r = Make("/file", seen);
    r->useStreaming = true;
    r->Send();
    ASSERT_TRUE(Until(r));
    // The error body is not streamed, although useStreaming was set and there were 3000 bytes of
    // it.
    EXPECT_EQ(seen.streamed, 0);
    EXPECT_EQ(seen.finished, 1);
    EXPECT_EQ(seen.status, 403);
    EXPECT_TRUE(seen.fragments.empty());
}

TEST_F(HttpClientTest, AbortEndsTheRequestWithOneCallbackAndNoResponse) {
    Seen seen;
    auto r = SendUnanswered(seen);
    ASSERT_TRUE(r);
    r->Abort();
    EXPECT_EQ(r->state(), HttpRequestState::Aborted);
    EXPECT_EQ(seen.finished, 0);  // not from inside Abort
    Frames(1);
    EXPECT_EQ(seen.finished, 1);
    EXPECT_FALSE(seen.hadResponse);
    EXPECT_TRUE(r->IsDone());
    // A second Abort on a finished request must not bring a second callback.
    r->Abort();
    Frames(2);
    EXPECT_EQ(seen.finished, 1);
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
}

TEST_F(HttpClientTest, AbortFromAProgressCallbackStopsEveryLaterDelivery) {
    server.Route("/file", [](const auto&) {
        Reply r = Reply::Text(std::string(3 << 20, 'q'));
        r.bytesPerPoll = 200000;
        return r;
    });
    Seen seen;
    auto r = Make("/file", seen);
    r->useStreaming = true;
    // Replaces the callback from Make. It aborts from inside the client's own delivery, while most
    // of the 3 MiB is still to come.
    r->onDownloadProgress = [&](HttpRequest& req, int64_t got, int64_t) {
        seen.progress.emplace_back(got, 0);
        if (got > 500000) req.Abort();
    };
    r->Send();
    ASSERT_TRUE(Until(r));
    EXPECT_EQ(r->state(), HttpRequestState::Aborted);
    size_t progress = seen.progress.size();
    int streamed = seen.streamed;
    Frames(20);
    EXPECT_EQ(seen.progress.size(), progress);
    EXPECT_EQ(seen.streamed, streamed);
    EXPECT_EQ(seen.finished, 1);
    EXPECT_FALSE(seen.hadResponse);
}

TEST_F(HttpClientTest, ASilentServerTimesOutOnThePlayersClock) {
    Seen seen;
    auto r = SendUnanswered(seen);
    ASSERT_TRUE(r);
    // The silence is measured in the frame time passed to the player, so 55 s pass without real
    // waiting. Ten more take it to 65 s, past the limit of 60.
    Frames(55, 1.0);
    EXPECT_EQ(r->state(), HttpRequestState::Processing);
    Frames(10, 1.0);
    EXPECT_EQ(r->state(), HttpRequestState::TimedOut);
    EXPECT_TRUE(r->IsDone());
    EXPECT_EQ(seen.finished, 1);
    EXPECT_FALSE(seen.hadResponse);
    // Reported like any failure without a response, and no socket error.
    ASSERT_TRUE(r->exception());
    EXPECT_EQ(r->exception()->message, "timed out: nothing received for 60 s");
    EXPECT_FALSE(r->exception()->IsSocketError());
}

TEST_F(HttpClientTest, TheCacheAnswersOnlyWhileBothSwitchesAllowIt) {
    server.Route("/c", [](const auto&) {
        Reply r = Reply::Text("cached body");
        // Fresh for 100 s, so the second request, sent straight after the first, needs no question
        // to the server.
        r.headers.emplace_back("Cache-Control", "max-age=100");
        return r;
    });
    struct Case {
        bool global, perRequest;
        // Requests that reach the server out of two: 1 when the second is answered from the cache,
        // 2 when either switch is off.
        size_t hits;
    } cases[] = {{true, true, 1}, {false, true, 2}, {true, false, 2}};
    for (const Case& c : cases) {
        HttpClient::Reset();
        // The server's count runs on across the cases (1, 3, 5), so each one looks at the
        // difference.
        size_t before = server.CountFor("/c");
        HttpCache::SetEnabled(c.global);
        bool fromCache = false;
        for (int i = 0; i < 2; ++i) {
            Seen seen;
            auto r = Make("/c", seen);
            r->disableCache = !c.perRequest;
            r->Send();
            ASSERT_TRUE(Until(r));
            EXPECT_EQ(seen.data, "cached body");
            fromCache = r->response()->isFromCache;
        }
        EXPECT_EQ(server.CountFor("/c") - before, c.hits) << c.global << c.perRequest;
        EXPECT_EQ(fromCache, c.hits == 1);
    }
}

TEST_F(HttpClientTest, AStaleEntryIsRevalidatedWithItsValidator) {
    int served = 0;
    server.Route("/e", [&](const LoopbackHttpServer::Request& req) {
        const std::string* tag = req.Header("If-None-Match");
        // The validator sent back matches the tag below, so the reply is a 304 with no body.
        if (tag && *tag == "\"v1\"") {
            Reply r;
            r.status = 304;
            r.reason = "Not Modified";
            return r;
        }
        ++served;
        Reply r = Reply::Text("first");
        r.headers.emplace_back("ETag", "\"v1\"");
        return r;
    });
    std::string bodies;
    for (int i = 0; i < 2; ++i) {
        Seen seen;
        auto r = Make("/e", seen);
        r->Send();
        ASSERT_TRUE(Until(r));
        // The 304 stays hidden from the caller, who sees the stored 200 and its body; isFromCache
        // tells the difference.
        EXPECT_EQ(seen.status, 200);
        bodies += seen.data + ";";
        EXPECT_EQ(r->response()->isFromCache, i == 1);
    }
    EXPECT_EQ(bodies, "first;first;");
    EXPECT_EQ(served, 1);
    EXPECT_EQ(server.CountFor("/e"), 2u);
}

TEST_F(HttpClientTest, UrlsAreCheckedWhenTheRequestIsMade) {
    // The last address holds a line break that would let text from the URL become a header of its
    // own.
    for (const char* bad : {"", "no scheme at all", "ftp://127.0.0.1/x", "file:///etc/passwd", "http://",
                            "http://127.0.0.1/a\r\nHost: evil"}) {
        EXPECT_THROW(HttpRequest::Create(bad), UriFormatError) << bad;
    }
    // A space becomes %20 and the three UTF-8 bytes become one escape each; the colon and slashes
    // stay as they are.
    EXPECT_EQ(HttpRequest::Create("http://127.0.0.1/a b/\xe4\xb8\xad")->url(),
              "http://127.0.0.1/a%20b/%E4%B8%AD");
}

TEST_F(HttpClientTest, PostsSendTheirBodyAndHeadersWithLineBreaksAreDropped) {
    server.Route("/p", [](const LoopbackHttpServer::Request& req) {
        return Reply::Text(req.method + ":" + req.body);
    });
    Seen seen;
    auto r = Make("/p", seen, HttpMethod::Post);
    r->rawData = "k=v";
    // The line break in X-Bad would start a second header on the wire. The whole header is
    // dropped, not just the part after the break.
    r->headers = {{"X-Good", "1"}, {"X-Bad", "a\r\nX-Injected: 1"}};
    r->Send();
    ASSERT_TRUE(Until(r));
    EXPECT_EQ(seen.data, "POST:k=v");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_NE(server.requests()[0].Header("X-Good"), nullptr);
    EXPECT_EQ(server.requests()[0].Header("X-Injected"), nullptr);
    EXPECT_EQ(server.requests()[0].Header("X-Bad"), nullptr);
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyToHttp) {
    server.Route("/to-ok", [](const auto&) {
        Reply r = Reply::Text("", 302, "Found");
        r.headers.emplace_back("Location", "/ok");
        return r;
    });
    server.Route("/to-file", [](const auto&) {
        Reply r = Reply::Text("", 302, "Found");
        r.headers.emplace_back("Location", "file:///etc/hostname");
        return r;
    });
    server.Route("/ok", [](const auto&) { return Reply::Text("landed"); });
    Seen ok, file;
    auto a = Make("/to-ok", ok);
    auto b = Make("/to-file", file);
    a->Send();
    b->Send();
    ASSERT_TRUE(Until(a));
    ASSERT_TRUE(Until(b));
    EXPECT_EQ(ok.data, "landed");
    // The redirect target is a local file, so the request ends in Error instead of reading it.
    EXPECT_EQ(b->state(), HttpRequestState::Error);
    EXPECT_TRUE(file.data.empty());
}

TEST_F(HttpClientTest, RedirectsAreBoundedAndNeverLeaveHttps) {
    server.Route("/loop", [](const auto&) {
        Reply r = Reply::Text("", 302, "Found");
        r.headers.emplace_back("Location", "/loop");
        return r;
    });
    Seen seen;
    auto r = Make("/loop", seen);
    r->Send();
    ASSERT_TRUE(Until(r));
    EXPECT_EQ(r->state(), HttpRequestState::Error);
    // The first request plus one for each redirect followed; the next redirect is refused.
    EXPECT_EQ(server.CountFor("/loop"), static_cast<size_t>(HttpClient::kMaxRedirects) + 1);
    // An https request may only be sent on to https.
    EXPECT_STREQ(HttpClient::RedirectProtocols("https://host/a"), "https");
    EXPECT_STREQ(HttpClient::RedirectProtocols("http://host/a"), "http,https");
}

TEST_F(HttpClientTest, TheLoopbackServerServesAFolderOverPersistentConnections) {
    TempDir dir;
    dir.Write("a b/c.txt", "in a folder");
    dir.Write("top.bin", std::string("\0\1", 2));
    server.ServeFolder(dir.str());
    server.SetKeepAlive(true);
    server.Route("/top.bin", [](const auto&) { return Reply::Status(503); });  // a route wins
    struct Case {
        const char* path;
        int status;
        std::string body;
    } cases[] = {
        {"/a%20b/c.txt", 200, "in a folder"},
        {"/a b/c.txt", 200, "in a folder"},  // the client encodes the space
        {"/top.bin", 503, "Service Unavailable"},
        {"/a%20b", 404, "no file"},  // a folder
        {"/none.txt", 404, "no file"},
    };
    for (const Case& c : cases) {
        Seen seen;
        auto r = Make(c.path, seen);
        r->Send();
        ASSERT_TRUE(Until(r)) << c.path;
        EXPECT_EQ(seen.status, c.status) << c.path;
        EXPECT_EQ(seen.data, c.body) << c.path;
    }
    // Five requests, each sent after the one before is done, so a kept connection can serve them
    // all.
    EXPECT_EQ(server.accepted(), 1u) << "one connection for the requests one after the other";
}

TEST_F(HttpClientTest, ARequestSentFromACallbackStartsInTheSamePollStep) {
    server.Route("/a", [](const auto&) { return Reply::Text("a"); });
    server.Route("/b", [](const auto&) { return Reply::Text("b"); });
    std::shared_ptr<HttpRequest> second = HttpRequest::Create(server.Url("/b"));
    // The callback runs during the poll step that finishes the first request; second is sent from
    // inside it and must be picked up before that step ends.
    auto first = HttpRequest::Create(server.Url("/a"), HttpMethod::Get,
                                     [&](HttpRequest&, HttpResponse*) { second->Send(); });
    first->Send();
    ASSERT_TRUE(Until(first));
    EXPECT_EQ(second->state(), HttpRequestState::Processing) << "not left queued for the next frame";
    ASSERT_TRUE(Until(second));
    EXPECT_EQ(second->response()->data, "b");
    // With nothing running, waiting for the network returns at once.
    HttpClient::Wait(60);
}

TEST_F(HttpClientTest, AThrowingCallbackIsLoggedAndOtherRequestsGoOn) {
    server.Route("/x", [](const auto&) { return Reply::Text("x"); });
    auto bad = HttpRequest::Create(server.Url("/x"), HttpMethod::Get,
                                   [](HttpRequest&, HttpResponse*) { throw std::runtime_error("boom"); });
    Seen seen;
    auto good = Make("/x", seen);
    bad->Send();
    good->Send();
    ASSERT_TRUE(Until(bad));
    ASSERT_TRUE(Until(good));
    EXPECT_EQ(seen.data, "x");
    // The exception stops at the client: it becomes a log line, and the other request still gets
    // its body.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "HTTP finished callback failed: boom"));
}

// A routine that awaits a request and a fetch.
class Waiter : public Behaviour {
    GH_OBJECT(Waiter, Behaviour)
public:
    // The shared pointer is a parameter held in the coroutine's frame, so the request lives across
    // the wait. The string behind out must outlive the routine.
    Routine Get(std::shared_ptr<HttpRequest> r, std::string* out) {
        r->Send();
        co_await r;
        *out = r->response() ? r->response()->data : "<none>";
    }
    // A failed fetch writes its error behind a prefix, so the test can tell it from a body.
    Routine Fetch(std::string url, std::string* out) {
        auto f = UrlFetch::Start(url);
        co_await f;
        *out = f->error().empty() ? f->bytes() : "error: " + f->error();
    }
};

TEST_F(HttpClientTest, RoutinesAwaitRequestsAndFetches) {
    server.Route("/w", [](const auto&) { return Reply::Text("awaited"); });
    server.Route("/gone", [](const auto&) { return Reply::Text("", 404, "Not Found"); });
    TempDir dir;
    std::string file = dir.Write("img/a.txt", "on disk");
    auto* w = SceneObject::Create("w")->AddComponent<Waiter>();
    std::string got, viaFile, viaTripleSlash, missing, notFound;
    w->StartRoutine(w->Get(HttpRequest::Create(server.Url("/w")), &got));
    w->StartRoutine(w->Fetch("file://" + file, &viaFile));
    w->StartRoutine(w->Fetch("file:///" + file, &viaTripleSlash));
    w->StartRoutine(w->Fetch("file://" + dir.str() + "/none.txt", &missing));
    w->StartRoutine(w->Fetch(server.Url("/gone"), &notFound));
    // Waits for two network results alone; the three file fetches must be done by then.
    ASSERT_TRUE(LoopbackHttpServer::StepUntil([&] { return !got.empty() && !notFound.empty(); }));
    EXPECT_EQ(got, "awaited");
    EXPECT_EQ(viaFile, "on disk");
    EXPECT_EQ(viaTripleSlash, "on disk");
    // Checks the start only, as the rest depends on the temporary path.
    EXPECT_EQ(missing.rfind("error: cannot read", 0), 0u) << missing;
    // A fetch treats 404 as an error, whereas a plain request would finish with it.
    EXPECT_EQ(notFound, "error: 404 Not Found");
}

TEST_F(HttpClientTest, AFetchMakesTexturesOnlyOfImages) {
    auto* tex = new Texture2D(2, 3);
    // The far corner of a 2 by 3 image, so swapped axes or dropped rows would show.
    tex->SetPixel32(1, 2, Color32{10, 20, 30, 255});
    TempDir dir;
    auto png = UrlFetch::Start("file://" + dir.Write("a.png", tex->EncodeToPNG()));
    auto text = UrlFetch::Start("file://" + dir.Write("a.txt", "not an image"));
    // Used without stepping a frame: a fetch of a local file has its bytes as soon as it is
    // started.
    Texture2D* made = png->CreateTexture();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->width(), 2);
    EXPECT_EQ(made->height(), 3);
    EXPECT_EQ(made->GetPixel32(1, 2).g, 20);
    std::string why;
    EXPECT_EQ(text->CreateTexture(&why), nullptr);
    EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace gh::test
