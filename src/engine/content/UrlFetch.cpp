/*
 * Turns a URL into bytes held in memory or into an error text. Start settles a file URL before it
 * returns; another URL becomes an HttpRequest whose onFinished callback settles the fetch later.
 * Settling sets m_done together with either the bytes or a non-empty m_error, and CreateTexture
 * relies on that pairing. Once m_done is set, neither the callback nor Abort changes the result.
 */
#include "engine/content/UrlFetch.h"

#include <filesystem>
#include <system_error>

#include "engine/io/FileUtil.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/render/Texture2D.h"

namespace gh {

std::shared_ptr<UrlFetch> UrlFetch::Start(const std::string& url) {
    std::shared_ptr<UrlFetch> f(new UrlFetch());
    f->m_url = url;
    static const std::string kFile = "file://";
    if (url.compare(0, kFile.size(), kFile) == 0) {
        std::string path = url.substr(kFile.size());
        // Ten characters are matched but nine erased, so the slash stays: "localhost/data/x"
        // becomes "/data/x".
        if (path.compare(0, 10, "localhost/") == 0) path.erase(0, 9);
        if (path.empty() || path.front() != '/') {
            f->Fail("not a file URL with an absolute path: " + url);
            return f;
        }
        while (path.size() > 1 && path[1] == '/') path.erase(0, 1);
        std::error_code ec;
        // The size is asked before reading, so an oversized file is refused without being loaded.
        // With `ec`, a missing file gives an error text rather than an exception.
        auto size = std::filesystem::file_size(path, ec);
        if (ec) {
            f->Fail("cannot read " + path + ": " + ec.message());
            return f;
        }
        if (size > static_cast<uintmax_t>(HttpRequest::kDefaultMaxBodySize)) {
            f->Fail("the file is larger than " + std::to_string(HttpRequest::kDefaultMaxBodySize) +
                    " bytes: " + path);
            return f;
        }
        std::optional<std::string> bytes = FileUtil::ReadAll(path);
        if (!bytes) {
            f->Fail("cannot read " + path);
            return f;
        }
        f->m_bytes = std::move(*bytes);
        f->m_done = true;
        return f;
    }

    try {
        f->m_request = HttpRequest::Create(url);
    } catch (const UriFormatError& e) {
        // A refused URL still gives a fetch object, already done, so callers look at error() and
        // not for null.
        f->Fail(e.what());
        return f;
    }
    // The request holds the fetch only weakly: a fetch nobody awaits any more may go.
    std::weak_ptr<UrlFetch> weak = f;
    f->m_request->onFinished = [weak](HttpRequest& r, HttpResponse* resp) {
        std::shared_ptr<UrlFetch> self = weak.lock();
        if (!self || self->m_done) return;
        if (resp && resp->IsSuccess()) {
            self->m_bytes = std::move(resp->data);
            self->m_done = true;
        } else if (resp) {
            self->Fail(std::to_string(resp->statusCode) + " " + resp->message);
        } else if (r.exception()) {
            self->Fail(r.exception()->message);
        } else {
            self->Fail("aborted");
        }
    };
    f->m_request->Send();
    return f;
}

UrlFetch::~UrlFetch() {
    if (m_request && !m_request->IsFinal()) m_request->Abort();
}

float UrlFetch::Progress() const {
    if (m_done) return 1.0f;
    return m_request ? m_request->Progress() : 0.0f;
}

void UrlFetch::Fail(std::string error) {
    m_error = std::move(error);
    // An empty m_error means success, so a failure without a text needs a substitute.
    if (m_error.empty()) m_error = "failed";
    m_bytes.clear();
    m_done = true;
}

void UrlFetch::Abort() {
    if (m_done) return;
    // Fail comes first: m_done is then set when the request's callback runs, which returns early
    // and leaves "aborted" in place.
    Fail("aborted");
    if (m_request) m_request->Abort();
}

Texture2D* UrlFetch::CreateTexture(std::string* error) const {
    if (!m_done || !m_error.empty()) {
        if (error) *error = m_done ? m_error : "the fetch has not finished";
        return nullptr;
    }
    return Texture2D::FromImage(m_bytes, m_url, error);
}

}  // namespace gh
