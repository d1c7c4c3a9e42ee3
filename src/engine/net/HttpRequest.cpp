/*
 * Prepares HTTP requests and tracks their state for the sender, while HttpClient does the
 * transfer. Create passes the URL through NormalizeUrl, which percent-encodes it and has libcurl
 * parse it, then takes the time-outs from the settings. Send and Abort check m_state and hand over
 * to HttpClient, except that a request aborted before it was sent is finished on the spot.
 */
#include "engine/net/HttpRequest.h"

#include <curl/curl.h>

#include <algorithm>

#include "engine/device/Application.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/detail/HttpTransfer.h"

namespace gh {

namespace {

// A time-out of app.json's "http" settings, or the fallback when it gives none (or not a positive
// number of seconds).
double SettingSeconds(const char* key, double fallback) {
    const nlohmann::json& settings = Application::settings();
    auto http = settings.find("http");
    if (http == settings.end() || !http->is_object()) return fallback;
    auto it = http->find(key);
    // !(x > 0) rather than x <= 0, so that a NaN takes the fallback as well as zero and negative
    // numbers.
    if (it == http->end() || !it->is_number() || !(it->get<double>() > 0)) return fallback;
    return it->get<double>();
}

}  // namespace

std::shared_ptr<HttpRequest> HttpRequest::Create(const std::string& url, HttpMethod method,
                                                 OnRequestFinishedDelegate onFinished) {
    std::string error;
    std::optional<std::string> normalized = NormalizeUrl(url, &error);
    if (!normalized) throw UriFormatError("Invalid URI: " + error);
    // The constructor is private, so make_shared cannot be used.
    std::shared_ptr<HttpRequest> r(new HttpRequest(std::move(*normalized)));
    r->connectTimeout = SettingSeconds("connectTimeout", kDefaultConnectTimeout);
    r->timeout = SettingSeconds("stallTimeout", kDefaultTimeout);
    r->method = method;
    r->onFinished = std::move(onFinished);
    return r;
}

std::optional<std::string> HttpRequest::NormalizeUrl(const std::string& url, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::string> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // Control characters would end up in the request line: refused. Spaces and bytes above 127
    // (UTF-8 texts) are percent-encoded, as a browser does.
    std::string encoded;
    encoded.reserve(url.size());
    static const char* kHex = "0123456789ABCDEF";
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7f) return fail("the URL holds a control character");
        if (c == ' ' || c >= 0x80) {
            encoded += '%';
            // The two halves of the byte as hex digits: a space (0x20) gives "%20" and 0xC3 gives
            // "%C3". A '%' already in the URL is copied as it is, so an encoded URL is not encoded
            // twice.
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        } else {
            encoded += static_cast<char>(c);
        }
    }
    if (encoded.empty()) return fail("the URL is empty");

    CURLU* u = curl_url();
    if (!u) return fail("out of memory");
    std::optional<std::string> result;
    // With flags 0 libcurl guesses no scheme, so "example.com/a" is refused here instead of being
    // read as http.
    CURLUcode rc = curl_url_set(u, CURLUPART_URL, encoded.c_str(), 0);
    if (rc != CURLUE_OK) {
        // Failures from here on are assigned to result and not returned, so that every path
        // reaches curl_url_cleanup below.
        result = fail(std::string(curl_url_strerror(rc)) + ": " + url);
    } else {
        char* scheme = nullptr;
        char* host = nullptr;
        char* full = nullptr;
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(u, CURLUPART_HOST, &host, 0);
        std::string s = scheme ? scheme : "";
        if (s != "http" && s != "https")
            result = fail("the scheme is not http or https: " + url);
        else if (!host || !*host)
            result = fail("the URL names no host: " + url);
        else if (curl_url_get(u, CURLUPART_URL, &full, 0) == CURLUE_OK && full)
            result = std::string(full);
        else
            result = fail("the URL cannot be read: " + url);
        // curl_url_get hands out strings that the caller frees; those it did not deliver are still
        // null, which curl_free accepts.
        curl_free(scheme);
        curl_free(host);
        curl_free(full);
    }
    curl_url_cleanup(u);
    return result;
}

HttpRequest::HttpRequest(std::string url) : m_url(std::move(url)) {}
HttpRequest::~HttpRequest() = default;

void HttpRequest::Send() {
    if (m_state != HttpRequestState::Initial) return;
    m_state = HttpRequestState::Queued;
    HttpClient::Send(shared_from_this());
}

void HttpRequest::Abort() {
    if (IsFinal()) return;
    if (m_state == HttpRequestState::Initial) {
        // Never sent: nothing to call back.
        m_state = HttpRequestState::Aborted;
        // No client step will follow for this request, so m_done is set here; otherwise a routine
        // awaiting it would not resume.
        m_done = true;
        return;
    }
    HttpClient::Abort(*this);
}

float HttpRequest::Progress() const {
    if (m_done) return 1.0f;
    // 512 of 2048 bytes gives 0.25. Without an announced length m_length is -1 and progress stays
    // 0 until the request is done.
    if (m_length > 0) return std::min(1.0f, static_cast<float>(m_received) / static_cast<float>(m_length));
    return 0.0f;
}

}  // namespace gh
