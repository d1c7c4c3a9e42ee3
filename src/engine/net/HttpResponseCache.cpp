/*
 * Decides which replies are kept in memory, how long they count as fresh and which go when space
 * runs out. Entries live in a map by URL, while a list holds the same URLs in the order they were
 * stored; Store, Remove and Clear change both together with the byte total, so that the three
 * agree. Refresh updates an entry in place after a 304.
 */
#include "engine/net/HttpResponseCache.h"

#include <cctype>
#include <cstdlib>

#include "engine/io/TextCodec.h"
#include "engine/net/HttpResponse.h"

namespace gh {

namespace {

struct CacheControl {
    double maxAge = -1;
    bool noStore = false, noCache = false;
};

// The directives of Cache-Control that decide keeping and freshness.
CacheControl ParseCacheControl(const HttpResponse& r) {
    CacheControl cc;
    const std::string* v = r.GetFirstHeaderValue("Cache-Control");
    if (!v) return cc;
    std::string text = TextCodec::Lower(*v);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string_view d(text.data() + start, end - start);
        while (!d.empty() && std::isspace(static_cast<unsigned char>(d.front()))) d.remove_prefix(1);
        while (!d.empty() && std::isspace(static_cast<unsigned char>(d.back()))) d.remove_suffix(1);
        if (d == "no-store") cc.noStore = true;
        if (d == "no-cache") cc.noCache = true;
        if (d.substr(0, 8) == "max-age=") {
            std::string n(d.substr(8));
            char* stop = nullptr;
            // strtod reads the leading number: "max-age=60" gives 60, while text with no number,
            // or a negative one, leaves maxAge as it was.
            double age = std::strtod(n.c_str(), &stop);
            if (stop != n.c_str() && age >= 0) cc.maxAge = age;
        }
        start = end + 1;
    }
    return cc;
}

}  // namespace

const HttpResponseCache::Entry* HttpResponseCache::Find(const std::string& url) {
    auto it = s_entries.find(url);
    return it == s_entries.end() ? nullptr : &it->second.entry;
}

void HttpResponseCache::Store(const std::string& url, const HttpResponse& response, double now) {
    // The old entry goes first, so a reply that may not be kept still drops the outdated one.
    Remove(url);
    if (response.statusCode != 200 || response.isStreamed) return;
    CacheControl cc = ParseCacheControl(response);
    const std::string* etag = response.GetFirstHeaderValue("ETag");
    const std::string* modified = response.GetFirstHeaderValue("Last-Modified");
    // Without a lifetime or a validator the reply could be neither served as fresh nor
    // revalidated.
    if (cc.noStore || (cc.maxAge < 0 && !etag && !modified)) return;
    if (response.data.size() > kMaxEntrySize) return;

    Entry e;
    e.statusCode = response.statusCode;
    e.message = response.message;
    e.headers = response.headers;
    e.data = response.data;
    e.etag = etag ? *etag : "";
    e.lastModified = modified ? *modified : "";
    e.storedAt = now;
    // "no-cache, max-age=60" is stored with -1, so IsFresh is false from the start.
    e.maxAge = cc.noCache ? -1 : cc.maxAge;

    // With 30 MiB held and a 4 MiB reply, entries go until at most 28 MiB is left.
    while (!s_order.empty() && s_total + e.data.size() > kMaxTotalSize) {
        // A copy, because Remove erases the list node that holds this string.
        std::string oldest = s_order.front();
        Remove(oldest);
    }
    s_total += e.data.size();
    s_order.push_back(url);
    s_entries[url] = Slot{std::move(e), std::prev(s_order.end())};
}

void HttpResponseCache::Refresh(const std::string& url, const HttpResponse& notModified, double now) {
    auto it = s_entries.find(url);
    if (it == s_entries.end()) return;
    Entry& e = it->second.entry;
    // The entry keeps its place in s_order, so a refreshed one is still evicted by when it was
    // stored.
    e.storedAt = now;
    if (notModified.GetFirstHeaderValue("Cache-Control")) {
        CacheControl cc = ParseCacheControl(notModified);
        if (cc.noStore) {
            // This destroys the entry behind e, so e must not be used afterwards.
            Remove(url);
            return;
        }
        e.maxAge = cc.noCache ? -1 : cc.maxAge;
    }
}

void HttpResponseCache::Remove(const std::string& url) {
    auto it = s_entries.find(url);
    if (it == s_entries.end()) return;
    s_total -= it->second.entry.data.size();
    s_order.erase(it->second.pos);
    s_entries.erase(it);
}

void HttpResponseCache::Clear() {
    s_entries.clear();
    s_order.clear();
    s_total = 0;
}

}  // namespace gh
