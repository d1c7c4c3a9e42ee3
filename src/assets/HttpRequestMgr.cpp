#include "assets/HttpRequestMgr.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

namespace gh {

namespace {

std::shared_ptr<HttpRequestMgr::RequestData> RecordOf(const HttpRequest& r) {
    return std::static_pointer_cast<HttpRequestMgr::RequestData>(r.tag);
}

// What an ended request without a response reports: the exception's message, and the socket error
// code for a socket failure (0 otherwise, a time-out included). Only an aborted request has none.
const HttpError* ExceptionOf(const HttpRequest& r) {
    return r.exception() ? &*r.exception() : nullptr;
}

}  // namespace

HttpRequestMgr::~HttpRequestMgr() {
    StopAllRequest();
}

int64_t HttpRequestMgr::CreateTextRequest(const std::string& url) {
    return Create(url, std::nullopt, true);
}

int64_t HttpRequestMgr::CreateBytesRequest(const std::string& url) {
    return Create(url, std::nullopt, false);
}

int64_t HttpRequestMgr::CreateFileRequest(const std::string& url, const std::string& savePath) {
    return Create(url, savePath, false);
}

int64_t HttpRequestMgr::Create(const std::string& url, std::optional<std::string> savePath, bool isTxt) {
    const int64_t id = ++m_nextGUID;
    const bool isFile = savePath.has_value();
    std::shared_ptr<HttpRequest> r = HttpRequest::Create(url);  // throws for a bad URL
    auto record = std::make_shared<RequestData>();
    record->savePath = std::move(savePath);
    record->guid = id;
    record->isTxt = isTxt;
    r->tag = record;
    // The handlers test the record before anything else: a detached one (a stop, or this manager
    // going away) means the report is dropped without touching the manager.
    if (isFile) {
        r->useStreaming = true;
        r->streamFragmentSize = HttpRequest::kDefaultFragmentSize;
        r->disableCache = true;
        r->onFinished = [this](HttpRequest& req, HttpResponse* resp) {
            if (req.tag) OnDownLoadFileFragments(req, resp);
        };
        r->onDownloadProgress = [this](HttpRequest& req, int64_t received, int64_t length) {
            if (req.tag) OnDownloadFileProgress(req, received, length);
        };
    } else {
        r->onFinished = [this](HttpRequest& req, HttpResponse* resp) {
            if (req.tag) OnDownLoadText(req, resp);
        };
    }
    r->Send();
    m_requestSave[id] = std::move(r);
    return id;
}

void HttpRequestMgr::CreateGetRequest(const std::string& url) {
    std::shared_ptr<HttpRequest> r =
        HttpRequest::Create(url, HttpMethod::Post, &HttpRequestMgr::OnRequestHandle);
    r->Send();
}

void HttpRequestMgr::OnRequestHandle(HttpRequest&, HttpResponse* response) {
    if (response) response->data.clear();  // read, and dropped
}

void HttpRequestMgr::StopRequest(int64_t requestID) {
    auto it = m_requestSave.find(requestID);
    if (it == m_requestSave.end()) return;
    std::shared_ptr<HttpRequest> r = std::move(it->second);
    m_requestSave.erase(it);
    r->tag.reset();
    if (!r->IsFinal()) r->Abort();
}

void HttpRequestMgr::StopAllRequest() {
    std::map<int64_t, std::shared_ptr<HttpRequest>> all;
    all.swap(m_requestSave);
    for (auto& [id, r] : all) {
        r->tag.reset();
        if (!r->IsFinal()) r->Abort();
    }
}

void HttpRequestMgr::ReportError(int64_t id, const std::string& msg, int32_t code) {
    if (OnDownloadError) OnDownloadError(id, msg, code);
}

void HttpRequestMgr::OnDownLoadText(HttpRequest& request, HttpResponse* response) {
    std::shared_ptr<RequestData> record = RecordOf(request);
    if (!record) return;
    const int64_t id = record->guid;
    Forget(id);
    if (!response) {
        if (const HttpError* e = ExceptionOf(request)) ReportError(id, e->message, e->socketError);
        return;  // aborted: nothing
    }
    if (!response->IsSuccess()) {
        ReportError(id, response->message, response->statusCode);
        return;
    }
    if (record->isTxt) {
        if (OnDownLoadTextFinish) OnDownLoadTextFinish(id, response->data);
    } else if (OnDownLoadBytesFinish) {
        OnDownLoadBytesFinish(id, std::vector<uint8_t>(response->data.begin(), response->data.end()));
    }
}

void HttpRequestMgr::OnDownLoadFileFragments(HttpRequest& request, HttpResponse* response) {
    std::shared_ptr<RequestData> record = RecordOf(request);
    if (!record) return;
    const int64_t id = record->guid;
    if (!response) {
        if (const HttpError* e = ExceptionOf(request)) {
            Forget(id);
            ReportError(id, e->message, e->socketError);
        }
        return;  // aborted: stays tracked until a stop
    }
    if (!response->IsSuccess()) {
        Forget(id);
        ReportError(id, response->message, response->statusCode);
        return;
    }
    std::vector<std::string> fragments = response->GetStreamedFragments();
    // The file is opened for each batch (and at the end, so an empty download still leaves a file).
    if (!fragments.empty() || response->isStreamingFinished) {
        const std::string& path = *record->savePath;
        std::ofstream out(path, std::ios::binary | std::ios::app);
        for (const std::string& f : fragments) {
            if (!out) break;
            out.write(f.data(), static_cast<std::streamsize>(f.size()));
        }
        out.close();
        if (!out) {
            // Reporting a finish for a file that was not written would be a lie: stop here.
            std::string why = errno ? std::strerror(errno) : "write failed";
            request.tag.reset();
            request.Abort();
            Forget(id);
            ReportError(id, "cannot write " + path + ": " + why, 0);
            return;
        }
    }
    if (!response->isStreamingFinished) return;
    Forget(id);
    if (OnDownLoadFileFinish) OnDownLoadFileFinish(id);
}

void HttpRequestMgr::OnDownloadFileProgress(HttpRequest& request, int64_t received, int64_t length) {
    std::shared_ptr<RequestData> record = RecordOf(request);
    if (!record) return;
    if (OnDownloadProgress)
        OnDownloadProgress(record->guid, static_cast<float>(received), static_cast<float>(length));
}

}  // namespace gh
