#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gh {

// The --events file: a JSON list of {"frame": N, <kind>: value, ...}. Each entry is handed to the
// handler of its kind before frame N runs. The player knows "focus", "pause", "pointer", "message",
// "keyboard" and "quit"; subsystems add kinds with RegisterKind.
class EventFeed {
public:
    using Handler = std::function<void(const nlohmann::json& entry)>;
    // What is wrong with an entry of the kind, or "" when it is well formed.
    using Check = std::function<std::string(const nlohmann::json& entry)>;
    // `check`, when given, lets the player refuse a malformed entry before it starts.
    static void RegisterKind(const std::string& kind, Handler handler, Check check = nullptr);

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
    struct Kind {
        Handler handler;
        Check check;
    };
    static std::map<std::string, Kind>& Kinds();
    static void RegisterBuiltins();
    static void RegisterKeyboardKind();
    std::vector<Entry> m_entries;
    size_t m_next = 0;
};

}  // namespace gh
