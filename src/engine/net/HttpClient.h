#pragma once
#include <cstddef>
#include <memory>
#include <string>

namespace gh {

class HttpRequest;

// The engine's HTTP client: one libcurl multi handle, pumped on the main thread in the player's poll
// step (a row of the engine's service list). No thread of its own touches a
// request: every callback runs inside that poll step, in this order per step: queued requests start
// (or are answered from the response cache), transfers advance, time-outs are checked on the
// player's real-time clock, then progress, streamed fragments and finished callbacks run. Requests
// that those callbacks send start in a second round of the same step.
//
// Transfers: http and https only, TLS peers and host names verified, no signals, no automatic
// decompression. Redirects are followed at most kMaxRedirects times, and never from https down to
// plain http. A request that cannot connect within its connect time-out, or that receives nothing for
// its stall time-out, ends (ConnectionTimedOut, TimedOut). A callback that throws is logged at error
// level and the other requests go on.
class HttpClient {
public:
    static constexpr long kMaxRedirects = 10;
    // The schemes a request to `url` may be redirected to.
    static const char* RedirectProtocols(const std::string& url);

    // Used by HttpRequest::Send and Abort.
    static void Send(const std::shared_ptr<HttpRequest>& request);
    static void Abort(HttpRequest& request);

    // One pump: what the poll step runs.
    static void Poll();
    // Blocks until a running transfer has something to read or write, at most `seconds`; returns at
    // once when none runs or a request waits to start. For loops that run frames back to back (tools,
    // benchmarks): they wait for the network instead of spinning.
    static void Wait(double seconds);
    // Requests sent and not yet done.
    static size_t ActiveCount();
    // Drops every request without a callback and empties the response cache (tests, engine reset).
    static void Reset();
    // Makes the multi handle (before the first frame; a request sent earlier makes it too).
    static void Install();
    // Reset, then the multi handle let go (at quit); the next request makes a new one.
    static void Shutdown();
};

}  // namespace gh
