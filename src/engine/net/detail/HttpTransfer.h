#pragma once
#include <curl/curl.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gh {
class HttpRequest;
}

namespace gh::detail {

// The libcurl side of one request while it runs: the easy handle and the reply as it is read.
struct HttpTransfer {
    HttpTransfer() = default;
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;
    ~HttpTransfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }

    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpRequest* request = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The current reply (a redirect or an interim 1xx reply starts a new one).
    int status = 0;
    std::string reason;
    std::vector<std::pair<std::string, std::string>> headers;
    size_t headerBytes = 0;
    int64_t contentLength = -1;
    // The body of a reply that is not streamed; for a streamed request, the (bounded) body of a reply
    // that failed.
    std::string body;
    // A streamed reply: the fragment being filled and the full ones not yet handed out.
    std::string fragment;
    std::vector<std::string> ready;
    size_t fragmentSize = 0;
    bool bodyStarted = false;
    bool streaming = false;  // decided at the first body byte: a streamed request with a 2xx reply
    bool tooLarge = false;
    bool paused = false;
    bool connected = false;
    double startedAt = 0, lastActivity = 0;
    bool cacheable = false;     // GET that may be kept in (or answered from) the response cache
    bool revalidating = false;  // sent with the validators of a cache entry
};

}  // namespace gh::detail
