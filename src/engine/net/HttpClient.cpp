/*
 * Runs HTTP requests through libcurl's multi interface and hands their results to user callbacks.
 * A request moves from the queued list to the active one and then to the ended one, or straight
 * from queued to ended when the cache answers it or its start fails. While libcurl works, its
 * callbacks only fill the request's transfer record and counters; user code runs afterwards, in
 * the second half of each poll round. The lists sit in one process-wide state without a lock, so
 * the calls belong on one thread. User callbacks may send, abort or reset, which is why the loops
 * use snapshots and a generation number.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <deque>
#include <exception>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/loop/Time.h"
#include "engine/net/HttpCache.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/HttpResponseCache.h"
#include "engine/net/detail/HttpTransfer.h"

namespace gh {

namespace {

using detail::HttpTransfer;

using RequestPtr = std::shared_ptr<HttpRequest>;

// Streamed bytes waiting for the main-thread callback are bounded: past this much the transfer is
// paused until the next delivery.
constexpr size_t kMaxPendingStreamBytes = size_t{4} << 20;
// A streamed request keeps at most this much of a failed reply's body (it is only shown, not used).
constexpr size_t kMaxStreamedErrorBody = size_t{64} << 10;
// Also keeps a fragment size of 0 out of OnWrite, whose copy loop would then take 0 bytes for
// ever.
constexpr size_t kMinFragmentSize = 1024;
constexpr size_t kMaxHeaderBytes = size_t{64} << 10;
// One round for what was waiting, and one more for what its callbacks sent.
constexpr int kRoundsPerPoll = 2;

// The lists share ownership, so a sent request lives until its finished callback even if the
// caller lets go of it. Each step that ends a request takes it out of its old list before or while
// End puts it in `ended`.
struct ClientState {
    CURLM* multi = nullptr;
    std::vector<RequestPtr> queued;  // sent, starting at the next poll
    std::vector<RequestPtr> active;  // transfers in the multi handle
    std::deque<RequestPtr> ended;    // final, their finished callback not yet run
    bool polling = false;
    uint64_t generation = 0;  // bumped by Reset: deliveries under way stop
};

// Never destroyed: requests may still be alive during static destruction.
ClientState& S() {
    static ClientState* s = new ClientState;
    return *s;
}

// The sizes are compared first because the views need not end in a NUL; strncasecmp then stays
// within both.
bool IEquals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Returns a view into the caller's buffer, valid only as long as that buffer. Line ends are cut at
// the back only: " text/html\r\n" gives "text/html".
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// %g drops trailing zeros: 30.0 gives "30 s" and 2.5 gives "2.5 s".
std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", s);
    return text;
}

void Guarded(const char* what, const std::function<void()>& fn) {
    Log::Guarded(std::string("HTTP ") + what + " callback failed", "an unknown exception", fn);
}

}  // namespace

// Everything that works on the requests' internals (a friend of HttpRequest and HttpResponse).
struct detail::HttpClientImpl {
    // ---- libcurl callbacks: they only record what arrives; no user code runs inside them.

    static size_t OnHeader(char* buffer, size_t size, size_t count, void* userdata) {
        // Called once per header line. It returns the full length even for lines it ignores, since
        // any other count makes libcurl fail the transfer.
        auto* t = static_cast<HttpTransfer*>(userdata);
        const size_t len = size * count;
        std::string_view line = Trim(std::string_view(buffer, len));
        t->lastActivity = Time::RealtimeAsDouble();
        if (line.substr(0, 5) == "HTTP/") {
            // A new reply (after a redirect or an interim 1xx one).
            t->status = 0;
            t->reason.clear();
            t->headers.clear();
            t->headerBytes = 0;
            t->contentLength = -1;
            // "HTTP/1.1 404 Not Found" gives status 404 and reason "Not Found". "HTTP/2 200" has
            // nothing after the code, so the reason stays empty and a standard phrase is filled in
            // later.
            size_t sp = line.find(' ');
            if (sp != std::string_view::npos) {
                std::string_view rest = line.substr(sp + 1);
                std::string_view code = rest.substr(0, rest.find(' '));
                std::from_chars(code.data(), code.data() + code.size(), t->status);
                if (code.size() < rest.size()) t->reason = std::string(Trim(rest.substr(code.size() + 1)));
            }
            return len;
        }
        size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return len;
        if (t->headerBytes + len > kMaxHeaderBytes)
            return len;  // kept headers are bounded; the rest is ignored
        t->headerBytes += len;
        std::string_view name = Trim(line.substr(0, colon));
        std::string_view value = Trim(line.substr(colon + 1));
        if (IEquals(name, "Content-Length")) {
            // Only a whole, non-negative number counts. For "12x" parsing stops before the end, so
            // the length stays at -1, meaning unknown.
            int64_t n = -1;
            auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (ec == std::errc() && p == value.data() + value.size() && n >= 0) t->contentLength = n;
        }
        t->headers.emplace_back(std::string(name), std::string(value));
        return len;
    }

    static size_t OnWrite(char* data, size_t size, size_t count, void* userdata) {
        auto* t = static_cast<HttpTransfer*>(userdata);
        HttpRequest& r = *t->request;
        const size_t len = size * count;
        // The first body bytes decide how the reply is handled, as its status and headers are
        // known by now. Only a 2xx reply is streamed in fragments.
        if (!t->bodyStarted) {
            t->bodyStarted = true;
            t->streaming = r.useStreaming && t->status >= 200 && t->status < 300;
            // An announced length lets progress report a fraction while the body arrives.
            if (t->contentLength >= 0) r.m_length = t->contentLength;
            // Refuse a body announced too long before taking any of it.
            if (!r.useStreaming && t->contentLength > r.maxBodySize) {
                // Returning 0 makes libcurl end the transfer with a write error; the flag lets
                // Complete report the size limit instead of that generic error.
                t->tooLarge = true;
                return 0;
            }
            // Within the limit an announced length is trusted for one allocation.
            if (!r.useStreaming && t->contentLength > 0)
                t->body.reserve(static_cast<size_t>(t->contentLength));
        }
        if (t->streaming) {
            // Only full fragments count towards the limit: with 64 KiB fragments the transfer
            // pauses once 64 of them wait. Nothing of this chunk has been taken yet, and libcurl
            // passes the same bytes again after the pause, so the check has to come before any
            // copying.
            if (t->ready.size() * t->fragmentSize >= kMaxPendingStreamBytes) {
                t->paused = true;
                return CURL_WRITEFUNC_PAUSE;
            }
            size_t done = 0;
            while (done < len) {
                // With 1024-byte fragments and 1000 bytes already held, a chunk of 100 gives 24 to
                // complete the fragment and 76 to begin the next.
                size_t take = std::min(len - done, t->fragmentSize - t->fragment.size());
                t->fragment.append(data + done, take);
                done += take;
                if (t->fragment.size() == t->fragmentSize) {
                    t->ready.push_back(std::move(t->fragment));
                    // A moved-from string has no specified content, so a new one takes its place.
                    // The reservation stops at 64 KiB, so a huge fragment size does not claim its
                    // memory up front.
                    t->fragment = std::string();
                    t->fragment.reserve(std::min(t->fragmentSize, size_t{64} << 10));
                }
            }
        } else if (r.useStreaming) {
            // With 65000 bytes kept there is room for 536 more, and the rest of the chunk is
            // dropped. The inner min keeps the unsigned subtraction from wrapping. Dropped bytes
            // still count as received below, so progress and the stall clock go on.
            size_t room = kMaxStreamedErrorBody - std::min(kMaxStreamedErrorBody, t->body.size());
            t->body.append(data, std::min(room, len));
        } else {
            // Checked for each chunk as well, because a reply may come without an announced
            // length.
            if (static_cast<int64_t>(t->body.size() + len) > r.maxBodySize) {
                t->tooLarge = true;
                return 0;
            }
            t->body.append(data, len);
        }
        r.m_received += static_cast<int64_t>(len);
        t->lastActivity = Time::RealtimeAsDouble();
        return len;
    }

    // libcurl calls this once a connection is ready and before the request goes out on it. From
    // here on CheckTimeouts applies the stall time-out rather than the connect one.
    static int OnConnected(void* userdata, char*, char*, int, int) {
        auto* t = static_cast<HttpTransfer*>(userdata);
        t->connected = true;
        t->lastActivity = Time::RealtimeAsDouble();
        return CURL_PREREQFUNC_OK;
    }

    // ---- client steps

    static void EnsureStarted() {
        // Shutdown sets the handle to null, so a later call makes a new one, while the global
        // set-up below stays done.
        ClientState& s = S();
        if (s.multi) return;
        // Once per process: libcurl's global set-up is not to be repeated.
        static const bool global = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        (void)global;
        s.multi = curl_multi_init();
    }

    static void Remove(std::vector<RequestPtr>& list, const HttpRequest* r) {
        list.erase(
            std::remove_if(list.begin(), list.end(), [r](const RequestPtr& p) { return p.get() == r; }),
            list.end());
    }

    // Takes the transfer out of the multi handle and frees it.
    static void Detach(HttpRequest& r) {
        // The easy handle has to leave the multi handle before the transfer that holds it is
        // destroyed. Without a transfer nothing happens, so requests that never started can be
        // passed too.
        if (r.m_transfer && r.m_transfer->easy && S().multi)
            curl_multi_remove_handle(S().multi, r.m_transfer->easy);
        r.m_transfer.reset();
    }

    static std::unique_ptr<HttpResponse> ResponseFromCache(const HttpResponseCache::Entry& e) {
        auto resp = std::make_unique<HttpResponse>();
        resp->statusCode = e.statusCode;
        resp->message = e.message;
        resp->headers = e.headers;
        resp->data = e.data;
        resp->isFromCache = true;
        return resp;
    }

    // Sets the final state now but leaves the finished callback to PollRound, so that no user code
    // runs in the middle of libcurl's message loop or a time-out check. Taking the request out of
    // `queued` or `active` is the caller's part.
    static void End(const RequestPtr& r, HttpRequestState state) {
        r->m_state = state;
        S().ended.push_back(r);
    }

    // Only queues the request; PollRound later starts it if its state is still Queued.
    static void Send(const std::shared_ptr<HttpRequest>& request) {
        EnsureStarted();
        S().queued.push_back(request);
    }

    static void Abort(HttpRequest& r) {
        ClientState& s = S();
        // The lists may hold the last reference, so a copy is kept before the removals below;
        // otherwise `r` could be destroyed while still in use.
        RequestPtr keep;
        for (auto* list : {&s.queued, &s.active})
            for (const RequestPtr& p : *list)
                if (p.get() == &r) keep = p;
        Detach(r);
        Remove(s.queued, &r);
        Remove(s.active, &r);
        r.m_response.reset();
        if (keep) {
            // The finished callback still comes, with the Aborted state and no response; m_done
            // follows after it.
            End(keep, HttpRequestState::Aborted);
        } else {
            r.m_state = HttpRequestState::Aborted;
            r.m_done = true;
        }
    }

    static void Wait(double seconds) {
        ClientState& s = S();
        // Ended requests also rule out a wait, since their callbacks are due. Otherwise 0.25
        // becomes 250 ms, and anything under a millisecond becomes 0 and returns at once.
        if (!s.multi || s.active.empty() || !s.queued.empty() || !s.ended.empty()) return;
        curl_multi_poll(s.multi, nullptr, 0, static_cast<int>(seconds * 1000), nullptr);
    }

    static size_t ActiveCount() {
        ClientState& s = S();
        // Ended requests count until PollRound takes them out, which is just before their finished
        // callback. Inside that callback the request is no longer counted.
        return s.queued.size() + s.active.size() + s.ended.size();
    }

    static void Shutdown() {
        // Reset comes first because the easy handles must be out of the multi handle before it is
        // cleaned up.
        Reset();
        ClientState& s = S();
        if (s.multi) curl_multi_cleanup(s.multi);
        s.multi = nullptr;
    }

    static void Reset() {
        ClientState& s = S();
        // A poll round in progress compares this number before its callbacks and stops, so a Reset
        // from inside a callback also cancels the deliveries still due.
        ++s.generation;
        std::vector<RequestPtr> all;
        all.insert(all.end(), s.queued.begin(), s.queued.end());
        all.insert(all.end(), s.active.begin(), s.active.end());
        all.insert(all.end(), s.ended.begin(), s.ended.end());
        s.queued.clear();
        s.active.clear();
        s.ended.clear();
        for (const RequestPtr& r : all) {
            Detach(*r);
            // Requests that had already ended keep their state, though their finished callback
            // will not run.
            if (!r->IsFinal()) r->m_state = HttpRequestState::Aborted;
            r->m_done = true;
        }
        HttpResponseCache::Clear();
    }

    // Builds the transfer of a queued request and adds it to the multi handle, or answers it from the
    // response cache.
    static void Start(const RequestPtr& r, double now) {
        ClientState& s = S();
        // Only a plain GET whose whole body is collected may use the cache; a streamed body is
        // handed out in pieces and never held complete here.
        const bool cacheable =
            HttpCache::Enabled() && !r->disableCache && r->method == HttpMethod::Get && !r->useStreaming;
        const HttpResponseCache::Entry* cached = cacheable ? HttpResponseCache::Find(r->url()) : nullptr;
        if (cached && cached->IsFresh(now)) {
            // A fresh entry needs no transfer. The request goes straight to `ended`, so its
            // callbacks run later in this same round, and the cached size stands in for received
            // bytes so that progress shows a full download.
            r->m_response = ResponseFromCache(*cached);
            r->m_received = static_cast<int64_t>(cached->data.size());
            r->m_length = r->m_received;
            End(r, HttpRequestState::Finished);
            return;
        }

        auto t = std::make_unique<HttpTransfer>();
        t->request = r.get();
        t->easy = curl_easy_init();
        t->startedAt = t->lastActivity = now;
        t->cacheable = cacheable;
        t->fragmentSize = std::max(r->streamFragmentSize, kMinFragmentSize);
        CURL* e = t->easy;
        if (!e) {
            r->m_exception = HttpError{"cannot create a transfer", 0};
            End(r, HttpRequestState::Error);
            return;
        }
        curl_easy_setopt(e, CURLOPT_URL, r->url().c_str());
        // PollRound reads this pointer back from a finished handle to find the request in
        // `active`.
        curl_easy_setopt(e, CURLOPT_PRIVATE, r.get());
        // Without this libcurl may use signals to time out name lookups, which does not suit a
        // process with several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, HttpClient::RedirectProtocols(r->url()));
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, HttpClient::kMaxRedirects);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_TCP_NODELAY, 1L);
        // libcurl keeps this buffer and the t.get() pointers below for the whole transfer. Moving
        // the unique_ptr into the request later does not change the address, so they stay valid.
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnWrite);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &OnConnected);
        curl_easy_setopt(e, CURLOPT_PREREQDATA, t.get());

        const bool hasBody = !r->rawData.empty();
        switch (r->method) {
            case HttpMethod::Get:
                curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
                break;
            case HttpMethod::Head:
                // Tells libcurl to expect no body; with only the method name changed it would wait
                // for the announced one.
                curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
                break;
            case HttpMethod::Post:
                curl_easy_setopt(e, CURLOPT_POST, 1L);
                // The size must be set before COPYPOSTFIELDS, which copies that many bytes at
                // once. Without it libcurl would measure the data as a C string and stop at the
                // first NUL.
                curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r->rawData.size()));
                curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, r->rawData.data());
                break;
            case HttpMethod::Put:
            case HttpMethod::Delete:
            case HttpMethod::Patch: {
                const char* name = r->method == HttpMethod::Put      ? "PUT"
                                   : r->method == HttpMethod::Delete ? "DELETE"
                                                                     : "PATCH";
                // This replaces only the method word. Setting post fields is what makes libcurl
                // send a body, so it is done only when there is one.
                curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, name);
                if (hasBody) {
                    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                                     static_cast<curl_off_t>(r->rawData.size()));
                    curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, r->rawData.data());
                }
                break;
            }
        }

        // The character sets contain a NUL, so their lengths, 4 and 3, are passed explicitly; as C
        // strings they would end before it. A colon in the name is refused too, as it would move
        // the border between name and value.
        auto addHeader = [&](const std::string& name, const std::string& value) {
            // A line break in a header would start another header or the body: such headers are dropped.
            if (name.empty() || name.find_first_of("\r\n:\0", 0, 4) != std::string::npos ||
                value.find_first_of("\r\n\0", 0, 3) != std::string::npos) {
                Log::Warning("HTTP request: header '" + name + "' dropped (line break or NUL)");
                return;
            }
            // libcurl copies the text but not the list, so the list is kept in the transfer for as
            // long as the handle may read it.
            t->headerList = curl_slist_append(t->headerList, (name + ": " + value).c_str());
        };
        for (const auto& [name, value] : r->headers) addHeader(name, value);
        if (cached) {
            // The entry found is stale. These headers ask the server whether it has changed, and
            // Complete takes a 304 to mean that the stored body still holds.
            t->revalidating = true;
            if (!cached->etag.empty()) addHeader("If-None-Match", cached->etag);
            if (!cached->lastModified.empty()) addHeader("If-Modified-Since", cached->lastModified);
        }
        if (t->headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);

        if (curl_multi_add_handle(s.multi, e) != CURLM_OK) {
            r->m_exception = HttpError{"cannot start the transfer", 0};
            End(r, HttpRequestState::Error);
            return;
        }
        // The transfer is stored before the request joins `active`. Complete and CheckTimeouts
        // dereference m_transfer unchecked, so an active request must always have one.
        r->m_transfer = std::move(t);
        r->m_state = HttpRequestState::Processing;
        s.active.push_back(r);
    }

    static bool IsSocketFailure(CURLcode code) {
        return code == CURLE_COULDNT_CONNECT || code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR ||
               code == CURLE_GOT_NOTHING;
    }

    // A transfer libcurl reports as done.
    static void Complete(const RequestPtr& r, CURLcode code, double now) {
        // The caller has already taken the request out of `active`. `t` refers into the transfer,
        // so nothing may use it after Detach.
        HttpTransfer& t = *r->m_transfer;
        if (code == CURLE_OK) {
            // CURLE_OK means that a reply arrived, whatever its status: a 404 ends as Finished,
            // with its status in the response.
            auto resp = std::make_unique<HttpResponse>();
            resp->statusCode = t.status;
            resp->message = t.reason.empty() ? std::string(HttpResponse::StandardPhrase(t.status)) : t.reason;
            resp->headers = std::move(t.headers);
            resp->isStreamed = r->useStreaming;
            resp->isStreamingFinished = r->useStreaming;
            if (t.streaming) {
                // The last, partly filled fragment goes out with the final callback: 2500 bytes in
                // 1024-byte fragments end with one of 452.
                if (!t.fragment.empty()) t.ready.push_back(std::move(t.fragment));
                resp->m_fragments = std::move(t.ready);
            } else {
                resp->data = std::move(t.body);
            }
            if (t.cacheable) {
                const HttpResponseCache::Entry* cached = HttpResponseCache::Find(r->url());
                // The caller gets the stored response instead of the bodiless 304. If the entry
                // has gone in the meantime, the 304 itself is passed on.
                if (resp->statusCode == 304 && t.revalidating && cached) {
                    HttpResponseCache::Refresh(r->url(), *resp, now);
                    resp = ResponseFromCache(*cached);
                } else if (resp->statusCode == 200) {
                    HttpResponseCache::Store(r->url(), *resp, now);
                }
            }
            // Without an announced length the final size becomes the length, so the last progress
            // report can show completion. Streamed replies hold no whole body and fall back to the
            // bytes received.
            if (r->m_length < 0 && !t.streaming) r->m_length = static_cast<int64_t>(resp->data.size());
            if (r->m_length < 0) r->m_length = r->m_received;
            r->m_response = std::move(resp);
            Detach(*r);
            End(r, HttpRequestState::Finished);
            return;
        }
        HttpError err;
        if (t.tooLarge) {
            err.message = "the response body is larger than " + std::to_string(r->maxBodySize) + " bytes";
        } else {
            err.message = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
            // Has to be read before Detach, which frees the handle that holds it.
            long osErrno = 0;
            if (IsSocketFailure(code) && curl_easy_getinfo(t.easy, CURLINFO_OS_ERRNO, &osErrno) == CURLE_OK)
                err.socketError = static_cast<int>(osErrno);
        }
        r->m_exception = std::move(err);
        Detach(*r);
        End(r, HttpRequestState::Error);
    }

    static void CheckTimeouts(double now) {
        ClientState& s = S();
        // Collected first, because removing from `active` while looping over it would invalidate
        // the iteration.
        std::vector<RequestPtr> expired;
        for (const RequestPtr& r : s.active) {
            const HttpTransfer& t = *r->m_transfer;
            // With a connect time-out of 5, a request started at 100 and still unconnected at 105
            // expires. Once connected, the clock runs from the last data received, so a long
            // download goes on as long as bytes keep coming.
            if (!t.connected ? now - t.startedAt >= r->connectTimeout : now - t.lastActivity >= r->timeout)
                expired.push_back(r);
        }
        for (const RequestPtr& r : expired) {
            // Read now, as Detach below destroys the transfer.
            const bool connected = r->m_transfer->connected;
            HttpRequestState state =
                connected ? HttpRequestState::TimedOut : HttpRequestState::ConnectionTimedOut;
            // Callers learn of a time-out as of any failure without a response.
            r->m_exception = HttpError{connected ? "timed out: nothing received for " + Seconds(r->timeout)
                                                 : "connection timed out after " + Seconds(r->connectTimeout),
                                       0};
            Detach(*r);
            Remove(s.active, r.get());
            End(r, state);
        }
    }

    static void ReportProgress(const RequestPtr& r) {
        // Reports only when the byte count has changed since the last report, so an idle transfer
        // causes no calls. The length passed on is negative while the size is unknown.
        if (!r->onDownloadProgress || r->m_received == r->m_reported) return;
        if (r->m_state != HttpRequestState::Processing && r->m_state != HttpRequestState::Finished) return;
        r->m_reported = r->m_received;
        Guarded("progress", [&] { r->onDownloadProgress(*r, r->m_received, r->m_length); });
    }

    // Hands the full fragments of a running streamed transfer to its callback.
    static void DeliverFragments(const RequestPtr& r) {
        HttpTransfer* t = r->m_transfer.get();
        if (!t || !t->streaming || t->ready.empty()) return;
        // One response object serves all the batches of a running transfer. Complete later
        // replaces it with the final one, which has isStreamingFinished set.
        if (!r->m_response) {
            r->m_response = std::make_unique<HttpResponse>();
            r->m_response->statusCode = t->status;
            r->m_response->message =
                t->reason.empty() ? std::string(HttpResponse::StandardPhrase(t->status)) : t->reason;
            r->m_response->headers = t->headers;
            r->m_response->isStreamed = true;
        }
        // Emptying the waiting list also makes room under the limit that OnWrite checks.
        r->m_response->m_fragments = std::move(t->ready);
        t->ready.clear();
        Guarded("streaming", [&] {
            if (r->onFinished) r->onFinished(*r, r->m_response.get());
        });
        // The callback may have aborted the request, which drops the response. Otherwise the
        // fragments are cleared, so a callback has to take what it needs during the call.
        if (r->m_response) r->m_response->m_fragments.clear();
    }

    static void Poll() {
        ClientState& s = S();
        // A callback that calls Poll again gets an immediate return, so rounds never nest.
        if (s.polling || !s.multi) return;
        s.polling = true;
        const uint64_t generation = s.generation;
        // A request sent from a callback of this pump starts in it too: a chain of requests (one file
        // after the other) loses no frame between them. Bounded, so a callback that always sends again
        // cannot hold the frame.
        for (int round = 0; round < kRoundsPerPoll && s.generation == generation; ++round) {
            PollRound(generation);
            if (s.queued.empty()) break;
        }
        s.polling = false;
    }

    static void PollRound(uint64_t generation) {
        ClientState& s = S();
        const double now = Time::RealtimeAsDouble();

        std::vector<RequestPtr> starting;
        // Swapping empties the queue, so requests sent by this round's callbacks wait there for
        // the next round.
        starting.swap(s.queued);
        for (const RequestPtr& r : starting)
            if (r->m_state == HttpRequestState::Queued) Start(r, now);

        if (!s.active.empty()) {
            int running = 0;
            curl_multi_perform(s.multi, &running);
            int left = 0;
            while (CURLMsg* m = curl_multi_info_read(s.multi, &left)) {
                if (m->msg != CURLMSG_DONE) continue;
                HttpRequest* raw = nullptr;
                curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &raw);
                auto it = std::find_if(s.active.begin(), s.active.end(),
                                       [raw](const RequestPtr& p) { return p.get() == raw; });
                if (it == s.active.end()) continue;
                // This copy keeps the request alive once its entry is erased.
                RequestPtr r = *it;
                s.active.erase(it);
                // The result is passed by value because the message becomes invalid when Complete
                // takes the handle out of the multi handle.
                Complete(r, m->data.result, now);
            }
            // Runs after the transfers have advanced, so data that has just arrived counts and a
            // finished request cannot time out.
            CheckTimeouts(now);
        }

        // Callbacks: each may send, abort or reset; work on a snapshot and re-check before each call.
        std::vector<RequestPtr> running = s.active;
        std::vector<RequestPtr> ending(s.ended.begin(), s.ended.end());
        for (const RequestPtr& r : running) {
            if (s.generation != generation) break;
            if (r->m_state == HttpRequestState::Processing) ReportProgress(r);
        }
        for (const RequestPtr& r : ending) {
            if (s.generation != generation) break;
            ReportProgress(r);
        }
        for (const RequestPtr& r : running) {
            if (s.generation != generation) break;
            // An earlier callback may have aborted this request since the snapshot was taken.
            if (r->m_state != HttpRequestState::Processing) continue;
            DeliverFragments(r);
            HttpTransfer* t = r->m_transfer.get();
            if (t && t->paused && r->m_state == HttpRequestState::Processing) {
                // Cleared before resuming, because curl_easy_pause may call OnWrite at once with
                // the withheld bytes, and OnWrite may pause the transfer again.
                t->paused = false;
                curl_easy_pause(t->easy, CURLPAUSE_CONT);
            }
        }
        // Works on the live queue rather than the snapshot, so a request aborted by an earlier
        // callback also gets its finished call in this round. Each one is popped first, since the
        // callback may reset the queue.
        while (s.generation == generation && !s.ended.empty()) {
            RequestPtr r = s.ended.front();
            s.ended.pop_front();
            Guarded("finished", [&] {
                if (r->onFinished) r->onFinished(*r, r->m_response.get());
            });
            // Set only after the callback, so whoever waits for it finds the callback's work
            // finished.
            r->m_done = true;
        }
    }
};

const char* HttpClient::RedirectProtocols(const std::string& url) {
    // Normalised URLs carry their scheme in lower case.
    return url.rfind("https:", 0) == 0 ? "https" : "http,https";
}

void HttpClient::Wait(double seconds) {
    detail::HttpClientImpl::Wait(seconds);
}

void HttpClient::Send(const std::shared_ptr<HttpRequest>& request) {
    detail::HttpClientImpl::Send(request);
}
void HttpClient::Abort(HttpRequest& request) {
    detail::HttpClientImpl::Abort(request);
}
void HttpClient::Poll() {
    detail::HttpClientImpl::Poll();
}
size_t HttpClient::ActiveCount() {
    return detail::HttpClientImpl::ActiveCount();
}
void HttpClient::Reset() {
    detail::HttpClientImpl::Reset();
}
// Until this or a first Send has made the multi handle, Poll and Wait return without doing
// anything.
void HttpClient::Install() {
    detail::HttpClientImpl::EnsureStarted();
}
void HttpClient::Shutdown() {
    detail::HttpClientImpl::Shutdown();
}

}  // namespace gh
