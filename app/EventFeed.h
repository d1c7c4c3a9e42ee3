#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gh {

// The --events file: a JSON list of {"frame": N, <kind>: value, ...}. Each entry is handed to the
// handler of its kind before frame N runs. The player knows "focus", "pause", "pointer", "message"
// and "quit"; subsystems add kinds with RegisterKind.
class EventFeed {
public:
    using Handler = std::function<void(const nlohmann::json& entry)>;
    static void RegisterKind(const std::string& kind, Handler handler);

    // False (with `error`) for a file that is not such a list or names an unknown kind.
    bool Load(const std::string& path, std::string* error);
    bool Parse(const std::string& text, std::string* error);
    // Delivers the entries of `frame`.
    void Deliver(int64_t frame);
    bool Empty() const { return m_entries.empty(); }

private:
    struct Entry {
        int64_t frame;
        std::string kind;
        nlohmann::json value;
    };
    static std::map<std::string, Handler>& Kinds();
    static void RegisterBuiltins();
    std::vector<Entry> m_entries;
    size_t m_next = 0;
};

}  // namespace gh
