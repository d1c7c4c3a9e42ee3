#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gh {

namespace detail {
struct HttpClientImpl;
}

// What a server answered to one request: status line, headers and body. A streamed request carries
// no body here: its bytes arrive as fragments, handed out batch by batch (GetStreamedFragments).
class HttpResponse {
public:
    int statusCode = 0;
    // The reason phrase of the status line ("Not Found"); the standard phrase of the code when the
    // server sent none (HTTP/2 has none).
    std::string message;
    std::vector<std::pair<std::string, std::string>> headers;
    // The whole body of a request that is not streamed (every byte, NULs included).
    std::string data;
    bool isFromCache = false;
    bool isStreamed = false;
    // A streamed request: true on the last delivery, after which no fragment follows.
    bool isStreamingFinished = false;

    // 2xx.
    bool IsSuccess() const { return statusCode >= 200 && statusCode < 300; }
    const std::string& DataAsText() const { return data; }
    // The first header of that name (case-insensitive), or null.
    const std::string* GetFirstHeaderValue(std::string_view name) const;

    // The fragments delivered with this call of the request's callback, in order; the list is empty
    // afterwards. Each fragment is at most the request's fragment size; all but the last of a stream
    // are exactly that size.
    std::vector<std::string> GetStreamedFragments() { return std::exchange(m_fragments, {}); }
    bool HasStreamedFragments() const { return !m_fragments.empty(); }

    // The standard reason phrase of a status code ("" for codes without one).
    static std::string_view StandardPhrase(int statusCode);

private:
    friend struct detail::HttpClientImpl;
    std::vector<std::string> m_fragments;
};

}  // namespace gh
