#pragma once
#include <memory>
#include <string>

#include "engine/loop/YieldInstruction.h"

namespace gh {

class HttpRequest;
class Texture2D;

// The engine's URL fetcher: the bytes behind a URL, for loaders that only need them whole. http and
// https go through the HTTP client (a GET with the client's defaults); "file://" + an absolute path
// reads that file (extra leading slashes are one, so "file:///" + "/data/x" is /data/x). A routine
// awaits it: `co_await fetch;`.
class UrlFetch : public AsyncOperation {
public:
    // Starts the fetch; a file is read at once, a download runs in the next poll steps.
    static std::shared_ptr<UrlFetch> Start(const std::string& url);
    ~UrlFetch() override;

    const std::string& url() const { return m_url; }
    bool IsDone() const override { return m_done; }
    float Progress() const override;
    // Empty when the bytes arrived; else why not: a URL not taken, a transfer that failed or timed out,
    // a reply whose status is not 2xx ("404 Not Found"), a file that cannot be read.
    const std::string& error() const { return m_error; }
    const std::string& bytes() const { return m_bytes; }
    // A new texture of the fetched PNG or JPEG, named after the URL; null (with the reason in `error`)
    // when the fetch failed or the bytes are no image.
    Texture2D* CreateTexture(std::string* error = nullptr) const;
    // Stops a download that runs: done, with the error "aborted".
    void Abort();

private:
    UrlFetch() = default;
    void Fail(std::string error);

    std::string m_url;
    std::string m_error;
    std::string m_bytes;
    std::shared_ptr<HttpRequest> m_request;
    bool m_done = false;
};

}  // namespace gh
