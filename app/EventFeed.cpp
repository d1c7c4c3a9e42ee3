#include "EventFeed.h"

#include <algorithm>

#include "engine/device/Application.h"
#include "engine/device/Input.h"
#include "engine/io/FileUtil.h"
#include "engine/loop/Player.h"

namespace gh {

using nlohmann::json;

std::map<std::string, EventFeed::Handler>& EventFeed::Kinds() {
    static std::map<std::string, Handler> kinds;
    return kinds;
}

void EventFeed::RegisterKind(const std::string& kind, Handler handler) {
    Kinds()[kind] = std::move(handler);
}

void EventFeed::RegisterBuiltins() {
    auto& k = Kinds();
    if (k.count("quit")) return;
    k["quit"] = [](const json& e) {
        if (e.value("quit", false)) Application::Quit();
    };
    k["focus"] = [](const json& e) { Player::QueueFocus(e.value("focus", true)); };
    k["pause"] = [](const json& e) { Player::QueuePause(e.value("pause", false)); };
    k["pointer"] = [](const json& e) {
        std::string kind = e.value("pointer", std::string());
        Input::PointerKind pk = kind == "down" ? Input::PointerKind::Down
                                : kind == "up" ? Input::PointerKind::Up
                                               : Input::PointerKind::Move;
        Input::QueuePointer(pk, {e.value("x", 0.0f), e.value("y", 0.0f)});
    };
    k["message"] = [](const json& e) {
        const json& m = e["message"];
        Player::QueueMessage(m.value("object", std::string()), m.value("method", std::string()),
                             m.value("text", std::string()));
    };
}

bool EventFeed::Load(const std::string& path, std::string* error) {
    auto text = FileUtil::ReadAll(path);
    if (!text) {
        *error = "cannot read events file " + path;
        return false;
    }
    return Parse(*text, error);
}

bool EventFeed::Parse(const std::string& text, std::string* error) {
    RegisterBuiltins();
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_array()) {
        *error = "events file is not a JSON list";
        return false;
    }
    m_entries.clear();
    m_next = 0;
    for (size_t i = 0; i < doc.size(); ++i) {
        const json& e = doc[i];
        if (!e.is_object() || !e.contains("frame") || !e["frame"].is_number_integer() ||
            e["frame"].get<int64_t>() < 0) {
            *error = "events entry " + std::to_string(i) + " has no frame number";
            return false;
        }
        std::string kind;
        for (auto it = e.begin(); it != e.end(); ++it)
            if (Kinds().count(it.key())) kind = it.key();
        if (kind.empty()) {
            *error = "events entry " + std::to_string(i) + " has no known kind";
            return false;
        }
        if (kind == "message" && !e["message"].is_object()) {
            *error = "events entry " + std::to_string(i) + ": message must be an object";
            return false;
        }
        m_entries.push_back({e["frame"].get<int64_t>(), kind, e});
    }
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
    return true;
}

void EventFeed::Deliver(int64_t frame) {
    while (m_next < m_entries.size() && m_entries[m_next].frame <= frame) {
        const Entry& e = m_entries[m_next++];
        Kinds()[e.kind](e.value);
    }
}

}  // namespace gh
