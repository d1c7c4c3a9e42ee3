#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace gh {

// The --events file: a JSON list of {"frame": N, <kind>: value, ...}. Every entry is checked when the
// file is read, so a bad file is refused before the first frame; each entry is handed to the handler
// of its kind before frame N runs. The player knows "focus", "pause", "pointer", "click", "message",
// "keyboard" and "quit"; subsystems add kinds with RegisterKind. Only engine services are used, so the
// feed can be driven without the system (the fuzz target does).
class EventFeed {
public:
    // Carries an entry out: "" when done, else why it cannot be (the run then stops).
    using Handler = std::function<std::string(const nlohmann::json& entry)>;
    // What is wrong with an entry of the kind, or "" when it is well formed.
    using Check = std::function<std::string(const nlohmann::json& entry)>;
    // `check`, when given, lets the player refuse a malformed entry before it starts.
    static void RegisterKind(const std::string& kind, Handler handler, Check check = nullptr);

    // False (with `error`) for a file that is not such a list, names an unknown kind or holds a
    // malformed entry; a JSON error names its line and column.
    bool Load(const std::string& path, std::string* error);
    bool Parse(const std::string& text, std::string* error);
    // Delivers the entries of `frame`; false (with `error`, naming the entry) when one of them cannot
    // be carried out, such as a click on an object that is not there.
    bool Deliver(int64_t frame, std::string* error);
    bool Empty() const { return m_entries.empty(); }
    // A warning for each entry never delivered because the run ended after `framesRun` frames.
    void WarnUndelivered(int64_t framesRun) const;

private:
    struct Entry {
        size_t index;  // in the file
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
    // A kind whose value is true or false, handed to `apply`.
    static void RegisterFlagKind(const std::string& kind, void (*apply)(bool));
    static void RegisterPointerKinds();
    static void RegisterKeyboardKind();
    // What is wrong with entry `index`, or "" (then `kind` is its kind).
    static std::string CheckEntry(const nlohmann::json& e, size_t index, std::string& kind);
    std::vector<Entry> m_entries;
    size_t m_next = 0;
};

}  // namespace gh
