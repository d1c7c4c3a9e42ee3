#include "EventFeed.h"

#include <algorithm>

#include "engine/device/Application.h"
#include "engine/device/Input.h"
#include "engine/io/FileUtil.h"
#include "engine/log/Log.h"
#include "engine/loop/Player.h"
#include "engine/ui/TouchScreenKeyboard.h"

namespace gh {

using nlohmann::json;

std::map<std::string, EventFeed::Kind>& EventFeed::Kinds() {
    static std::map<std::string, Kind> kinds;
    return kinds;
}

void EventFeed::RegisterKind(const std::string& kind, Handler handler, Check check) {
    Kinds()[kind] = {std::move(handler), std::move(check)};
}

void EventFeed::RegisterBuiltins() {
    auto& k = Kinds();
    if (k.count("quit")) return;
    k["quit"].handler = [](const json& e) {
        if (e.value("quit", false)) Application::Quit();
    };
    k["focus"].handler = [](const json& e) { Player::QueueFocus(e.value("focus", true)); };
    k["pause"].handler = [](const json& e) { Player::QueuePause(e.value("pause", false)); };
    k["pointer"].handler = [](const json& e) {
        std::string kind = e.value("pointer", std::string());
        Input::PointerKind pk = kind == "down" ? Input::PointerKind::Down
                                : kind == "up" ? Input::PointerKind::Up
                                               : Input::PointerKind::Move;
        Input::QueuePointer(pk, {e.value("x", 0.0f), e.value("y", 0.0f)});
    };
    k["message"].handler = [](const json& e) {
        const json& m = e["message"];
        Player::QueueMessage(m.value("object", std::string()), m.value("method", std::string()),
                             m.value("text", std::string()));
    };
    RegisterKeyboardKind();
}

// {"keyboard": "type", "text": T} types T into the visible on-screen keyboard (after what it holds);
// {"keyboard": "done"} confirms the input and {"keyboard": "cancel"} cancels it.
void EventFeed::RegisterKeyboardKind() {
    RegisterKind(
        "keyboard",
        [](const json& e) {
            TouchScreenKeyboard* k = TouchScreenKeyboard::current();
            const std::string action = e["keyboard"].get<std::string>();
            if (!k || !k->active()) {
                Log::Warning("gamehost: keyboard " + action + " at frame " +
                             std::to_string(e["frame"].get<int64_t>()) + ": no on-screen keyboard is open");
                return;
            }
            if (action == "type")
                k->SetText(k->text() + e["text"].get<std::string>());
            else if (action == "done")
                k->Finish();
            else
                k->Cancel();
        },
        [](const json& e) -> std::string {
            const json& a = e["keyboard"];
            if (!a.is_string() || (a != "type" && a != "done" && a != "cancel"))
                return "keyboard must be \"type\", \"done\" or \"cancel\"";
            if (a == "type" && !(e.contains("text") && e["text"].is_string()))
                return "keyboard \"type\" needs a text";
            return "";
        });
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
        if (const Check& check = Kinds()[kind].check) {
            if (std::string wrong = check(e); !wrong.empty()) {
                *error = "events entry " + std::to_string(i) + ": " + wrong;
                return false;
            }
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
        Kinds()[e.kind].handler(e.value);
    }
}

}  // namespace gh
