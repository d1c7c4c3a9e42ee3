#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bind/LuaCallback.h"
#include "core/Singletion.h"

namespace gh {

class HttpRequest;
class HttpResponse;

// HTTP requests on behalf of the scripts: a text, raw bytes, a file streamed to disk with progress,
// and a fire-and-forget POST. Every tracked request gets a 64-bit id (1, 2, ... per manager, never
// reused) that the callbacks carry and StopRequest takes. Outcomes reach the five callback fields,
// each only when set; after a stop nothing more is reported for that id. A request that cannot
// connect in time, or whose server stops sending, ends with OnDownloadError(id, reason, 0) (the
// client's time-outs, app.json settings "http"), never hangs. Main thread only: the HTTP client
// calls back in the player's poll step.
class HttpRequestMgr : public Singletion<HttpRequestMgr> {
public:
    using DelegateProgress =
        LuaCallback<void(int64_t requestID, float progress, float size), struct DelegateProgressTag>;
    using DelegateFileFinish = LuaCallback<void(int64_t requestID), struct DelegateFileFinishTag>;
    using DelegateTextFinish =
        LuaCallback<void(int64_t requestID, std::string txt), struct DelegateTextFinishTag>;
    using DelegateBytesFinish =
        LuaCallback<void(int64_t requestID, std::vector<uint8_t> bytes), struct DelegateBytesFinishTag>;
    using DelegateError =
        LuaCallback<void(int64_t requestID, std::string msg, int32_t code), struct DelegateErrorTag>;

    // Attached to each tracked request; a stop detaches it, which is how a late report of a stopped
    // request is recognised and dropped.
    struct RequestData {
        std::optional<std::string> savePath;  // none for text and bytes requests
        int64_t guid = 0;
        bool isTxt = false;
    };

    HttpRequestMgr() = default;
    // Stops every tracked request: a manager that scripts made and let go never hears of them again.
    ~HttpRequestMgr();
    HttpRequestMgr(const HttpRequestMgr&) = delete;
    HttpRequestMgr& operator=(const HttpRequestMgr&) = delete;

    DelegateProgress OnDownloadProgress;
    DelegateFileFinish OnDownLoadFileFinish;
    DelegateTextFinish OnDownLoadTextFinish;
    DelegateBytesFinish OnDownLoadBytesFinish;
    DelegateError OnDownloadError;

    // GET; OnDownLoadTextFinish(id, body) or OnDownloadError. Throws UriFormatError for a URL the
    // client does not take (the id is used up all the same).
    int64_t CreateTextRequest(const std::string& url);
    // GET; OnDownLoadBytesFinish(id, body bytes) or OnDownloadError.
    int64_t CreateBytesRequest(const std::string& url);
    // GET streamed in 1 MiB fragments appended to savePath (created when missing, never truncated),
    // the client's cache off; OnDownloadProgress(id, received, total) as bytes arrive, then
    // OnDownLoadFileFinish(id) or OnDownloadError. A save path that cannot be written stops the
    // request with OnDownloadError(id, reason, 0).
    int64_t CreateFileRequest(const std::string& url, const std::string& savePath);
    // POST without a body; the reply is read and dropped. No id, no callback.
    void CreateGetRequest(const std::string& url);
    // Stops one tracked request (an id not tracked: nothing); no report follows for it.
    void StopRequest(int64_t requestID);
    void StopAllRequest();

    bool IsTracked(int64_t requestID) const { return m_requestSave.count(requestID) != 0; }
    size_t TrackedCount() const { return m_requestSave.size(); }

private:
    int64_t Create(const std::string& url, std::optional<std::string> savePath, bool isTxt);
    void Forget(int64_t id) { m_requestSave.erase(id); }
    void ReportError(int64_t id, const std::string& msg, int32_t code);
    void OnDownLoadText(HttpRequest& request, HttpResponse* response);
    void OnDownLoadFileFragments(HttpRequest& request, HttpResponse* response);
    void OnDownloadFileProgress(HttpRequest& request, int64_t received, int64_t length);
    static void OnRequestHandle(HttpRequest& request, HttpResponse* response);

    int64_t m_nextGUID = 0;
    std::map<int64_t, std::shared_ptr<HttpRequest>> m_requestSave;
};

}  // namespace gh
