#pragma once
#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gh {

class HttpResponse;

// The client's response cache: successful GET replies kept in memory by URL, so a repeated request
// is answered without the network while the reply is fresh, and revalidated (If-None-Match,
// If-Modified-Since) once it is stale. Used only while both the global switch (HttpCache) and the
// request's own switch allow it.
//
// Kept: 200 replies that say how long they stay fresh (Cache-Control max-age) or carry a validator
// (ETag, Last-Modified), and not "no-store"; "no-cache" replies are kept but always revalidated.
// Bounded: an entry above kMaxEntrySize is not kept, and the oldest entries go once the total would
// pass kMaxTotalSize. Ages count on the player's real-time clock.
class HttpResponseCache {
public:
    static constexpr size_t kMaxEntrySize = size_t{4} << 20;
    static constexpr size_t kMaxTotalSize = size_t{32} << 20;

    struct Entry {
        int statusCode = 200;
        std::string message;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string data;
        std::string etag, lastModified;
        double storedAt = 0;
        double maxAge = -1;  // seconds; -1: not fresh without revalidation
        bool IsFresh(double now) const { return maxAge >= 0 && now - storedAt < maxAge; }
    };

    // The entry of `url`, or null.
    static const Entry* Find(const std::string& url);
    // Keeps (or replaces, or drops when it may not be kept) the reply to a GET of `url`.
    static void Store(const std::string& url, const HttpResponse& response, double now);
    // A 304 reply refreshes the entry's age (and its freshness lifetime when the reply gives one).
    static void Refresh(const std::string& url, const HttpResponse& notModified, double now);
    static void Remove(const std::string& url);
    static void Clear();
    static size_t Count() { return s_entries.size(); }
    static size_t TotalSize() { return s_total; }

private:
    using Order = std::list<std::string>;
    struct Slot {
        Entry entry;
        Order::iterator pos;
    };
    static inline std::unordered_map<std::string, Slot> s_entries;
    static inline Order s_order;  // oldest first
    static inline size_t s_total = 0;
};

}  // namespace gh
