#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/loop/YieldInstruction.h"
#include "engine/object/EnumInfo.h"

namespace gh {

class HttpResponse;
namespace detail {
struct HttpTransfer;
struct HttpClientImpl;
}  // namespace detail

enum class HttpMethod { Get, Head, Post, Put, Delete, Patch };
// Scripts see it as HttpRequest.Methods.
constexpr auto DescribeEnum(HttpMethod) {
    return MakeEnumInfo<HttpMethod>("Methods", {{"Get", HttpMethod::Get},
                                                {"Head", HttpMethod::Head},
                                                {"Post", HttpMethod::Post},
                                                {"Put", HttpMethod::Put},
                                                {"Delete", HttpMethod::Delete},
                                                {"Patch", HttpMethod::Patch}});
}

// Where a request is. The last five are final.
enum class HttpRequestState {
    Initial,
    Queued,
    Processing,
    Finished,
    Error,
    Aborted,
    ConnectionTimedOut,
    TimedOut
};
// Scripts see it as HttpRequest.States.
constexpr auto DescribeEnum(HttpRequestState) {
    using S = HttpRequestState;
    return MakeEnumInfo<S>("States", {{"Initial", S::Initial},
                                      {"Queued", S::Queued},
                                      {"Processing", S::Processing},
                                      {"Finished", S::Finished},
                                      {"Error", S::Error},
                                      {"Aborted", S::Aborted},
                                      {"ConnectionTimedOut", S::ConnectionTimedOut},
                                      {"TimedOut", S::TimedOut}});
}

// A URL the client does not take: not absolute http or https, or not a valid URL.
class UriFormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Why a request ended without a response.
struct HttpError {
    std::string message;
    // The operating system's error number of the socket operation that failed (ECONNREFUSED for a
    // refused connection, ...); 0 for failures that are not socket failures (a body over the limit, a
    // certificate refused, a reply cut short, a name that does not resolve).
    int socketError = 0;
    bool IsSocketError() const { return socketError != 0; }
};

// One HTTP request of the engine's client (HttpClient). Made with Create, configured through its
// public fields, then sent; the client carries it out on the main thread in the player's poll step,
// where every callback runs. A routine can await it: `co_await request;` resumes once it has ended
// and its finished callback has run.
//
// Callbacks:
// - onFinished(request, response) runs once when the request ends: with the response when the
//   server answered (whatever its status), with null when it failed or timed out (exception() says
//   why, state() tells which) or was aborted (no exception). Never from inside Send or Abort.
// - Streamed requests (useStreaming): the body is cut into fragments of streamFragmentSize bytes and
//   onFinished runs for every batch of new fragments (response->isStreamingFinished false), then once
//   more when the stream ends (isStreamingFinished true, with the last fragments). A reply with a
//   status other than 2xx is not streamed: it is delivered once, at the end.
// - onDownloadProgress(request, received, length): body bytes received so far and the length the
//   server announced (-1 when it announced none); once per poll step in which bytes arrived.
class HttpRequest : public AsyncOperation, public std::enable_shared_from_this<HttpRequest> {
public:
    using OnRequestFinishedDelegate = std::function<void(HttpRequest&, HttpResponse*)>;
    using OnDownloadProgressDelegate = std::function<void(HttpRequest&, int64_t received, int64_t length)>;

    // Largest body held in memory for a request that is not streamed; a longer reply ends the request
    // with an error before more is stored.
    static constexpr int64_t kDefaultMaxBodySize = int64_t{64} << 20;
    static constexpr size_t kDefaultFragmentSize = size_t{1} << 20;
    // Seconds of real time: to connect, and without a byte from the server once connected. New requests
    // take them from app.json's settings when it gives them ("http": {"connectTimeout": s,
    // "stallTimeout": s}, positive numbers), else these.
    static constexpr double kDefaultConnectTimeout = 20;
    static constexpr double kDefaultTimeout = 60;

    // Throws UriFormatError for a URL the client does not take.
    static std::shared_ptr<HttpRequest> Create(const std::string& url, HttpMethod method = HttpMethod::Get,
                                               OnRequestFinishedDelegate onFinished = {});
    // The URL as the client sends it (spaces and bytes above 127 percent-encoded), or none with the
    // reason in `error`.
    static std::optional<std::string> NormalizeUrl(const std::string& url, std::string* error = nullptr);

    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    ~HttpRequest() override;

    const std::string& url() const { return m_url; }

    // Options, read when the request is sent.
    HttpMethod method = HttpMethod::Get;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string rawData;        // the body of a POST, PUT or PATCH
    bool disableCache = false;  // the per-request cache switch; the global one is HttpCache
    bool useStreaming = false;
    size_t streamFragmentSize = kDefaultFragmentSize;
    int64_t maxBodySize = kDefaultMaxBodySize;
    double connectTimeout = kDefaultConnectTimeout;
    double timeout = kDefaultTimeout;  // a stalled transfer ends after this long without a byte
    OnRequestFinishedDelegate onFinished;
    OnDownloadProgressDelegate onDownloadProgress;
    // Whatever the sender attaches to the request.
    std::shared_ptr<void> tag;

    // Queues the request; it starts in the next poll step. Sending twice does nothing.
    void Send();
    // Ends a request that has not ended (initial, queued or processing): state Aborted, no response,
    // and its finished callback at the next poll step. Does nothing on a request that has ended.
    void Abort();

    HttpRequestState state() const { return m_state; }
    bool IsFinal() const { return m_state >= HttpRequestState::Finished; }
    // Set when the state is Error, ConnectionTimedOut or TimedOut (a time-out is no socket error).
    const std::optional<HttpError>& exception() const { return m_exception; }
    // The response once the request has finished (null otherwise).
    HttpResponse* response() const { return m_response.get(); }
    int64_t received() const { return m_received; }
    int64_t length() const { return m_length; }

    // Ended, and its finished callback has run.
    bool IsDone() const override { return m_done; }
    float Progress() const override;

private:
    friend struct detail::HttpClientImpl;
    explicit HttpRequest(std::string url);

    std::string m_url;
    HttpRequestState m_state = HttpRequestState::Initial;
    std::optional<HttpError> m_exception;
    std::unique_ptr<HttpResponse> m_response;
    std::unique_ptr<detail::HttpTransfer> m_transfer;
    int64_t m_received = 0;
    int64_t m_length = -1;
    int64_t m_reported = 0;  // received bytes last given to onDownloadProgress
    bool m_done = false;
};

}  // namespace gh
