/*
 * Turns a JSON list of timed inputs into calls on the engine's input, player and keyboard
 * services. Parse registers the built-in kinds, has CheckEntry test the entries and stores them
 * sorted by frame; Deliver then walks them with the cursor m_next, and WarnUndelivered reports
 * what the cursor did not reach. A kind is a pair of functions in one process-wide table. Its
 * check runs at load time, so its handler reads the fields without testing their types again.
 */
#include "EventFeed.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/device/Application.h"
#include "engine/device/Input.h"
#include "engine/io/FileUtil.h"
#include "engine/log/Log.h"
#include "engine/loop/Player.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/TouchScreenKeyboard.h"

namespace gh {

using nlohmann::json;

namespace {

// A number that a float holds (screen coordinates are floats).
bool IsFloat(const json& e, const char* key) {
    // The range is tested on the double, before a handler narrows it: 1e39 is a valid JSON number
    // but lies above the largest float, about 3.4e38. The key and type tests must come first,
    // since get<double>() throws on a text.
    return e.contains(key) && e[key].is_number() &&
           std::fabs(e[key].get<double>()) <= std::numeric_limits<float>::max();
}

// nlohmann's text after its "[json.exception.parse_error.101] " tag; for a syntax error it starts with
// "parse error at line L, column C: ", of which the part from "line" on is kept.
std::string DescribeJsonError(const json::exception& e) {
    std::string what = e.what();
    if (size_t tag = what.find("] "); what.rfind("[json.exception", 0) == 0 && tag != std::string::npos)
        what = what.substr(tag + 2);
    if (what.rfind("parse error at line ", 0) == 0) what = what.substr(std::string("parse error at ").size());
    return what;
}

}  // namespace

// A function-local static is built on the first call, so a kind can be registered even during
// static initialisation. The table is shared by all EventFeed objects.
std::map<std::string, EventFeed::Kind>& EventFeed::Kinds() {
    static std::map<std::string, Kind> kinds;
    return kinds;
}

void EventFeed::RegisterKind(const std::string& kind, Handler handler, Check check) {
    // Registering a kind again replaces both of its functions. A check left out is stored as an
    // empty function, which CheckEntry skips.
    Kinds()[kind] = {std::move(handler), std::move(check)};
}

void EventFeed::RegisterFlagKind(const std::string& kind, void (*apply)(bool)) {
    // The kind is both the table key and the JSON key of the flag. The lambdas copy it because
    // they outlive this call.
    RegisterKind(
        kind,
        [kind, apply](const json& e) {
            apply(e[kind].get<bool>());
            return std::string();
        },
        [kind](const json& e) { return e[kind].is_boolean() ? "" : kind + " must be true or false"; });
}

void EventFeed::RegisterBuiltins() {
    // Parse calls this on each load. "quit" stands for the whole built-in set here, so it must
    // stay a kind that only this function registers.
    if (Kinds().count("quit")) return;
    RegisterFlagKind("quit", [](bool quit) {
        // {"quit": false} is well formed and does nothing.
        if (quit) Application::Quit();
    });
    RegisterFlagKind("focus", [](bool focus) { Player::QueueFocus(focus); });
    RegisterFlagKind("pause", [](bool pause) { Player::QueuePause(pause); });
    RegisterKind(
        "message",
        [](const json& e) {
            const json& m = e["message"];
            // "text" is optional and defaults to an empty text; value() would throw on one of
            // another type, which the check below rules out.
            Player::QueueMessage(m["object"].get<std::string>(), m["method"].get<std::string>(),
                                 m.value("text", std::string()));
            return std::string();
        },
        [](const json& e) -> std::string {
            const json& m = e["message"];
            if (!m.is_object()) return "message must be an object";
            if (!(m.contains("object") && m["object"].is_string() && m.contains("method") &&
                  m["method"].is_string()))
                return "message needs texts \"object\" and \"method\"";
            if (m.contains("text") && !m["text"].is_string()) return "message \"text\" must be a text";
            return "";
        });
    RegisterPointerKinds();
    RegisterKeyboardKind();
}

// {"pointer": "down"|"up"|"move", "x": .., "y": ..} in screen pixels; {"click": PATH} presses and
// releases at the centre of the rect of the active scene object PATH names ("Canvas/Main/.../BtnOk"),
// found when the entry is delivered, so a scripted click follows layout and screen size.
void EventFeed::RegisterPointerKinds() {
    RegisterKind(
        "pointer",
        [](const json& e) {
            const std::string kind = e["pointer"].get<std::string>();
            // The check lets only the three names through, so whatever is neither "down" nor "up"
            // is "move".
            const Input::PointerKind pk = kind == "down" ? Input::PointerKind::Down
                                          : kind == "up" ? Input::PointerKind::Up
                                                         : Input::PointerKind::Move;
            Input::QueuePointer(pk, {e["x"].get<float>(), e["y"].get<float>()});
            return std::string();
        },
        [](const json& e) -> std::string {
            const json& p = e["pointer"];
            // dump() shows the value as JSON, so a value of any type can be reported: 5 appears as
            // 5 and a text keeps its quotes.
            if (!p.is_string() || (p != "down" && p != "up" && p != "move"))
                return "unknown pointer kind " + p.dump() + " (known: \"down\", \"up\", \"move\")";
            if (!IsFloat(e, "x") || !IsFloat(e, "y"))
                return "pointer needs the numbers \"x\" and \"y\" (screen pixels)";
            return "";
        });
    RegisterKind(
        "click",
        [](const json& e) -> std::string {
            // The scene does not exist when the file is checked, so a path that leads nowhere is
            // found only here. The returned reason makes Deliver fail and ends the run.
            const std::string path = e["click"].get<std::string>();
            SceneObject* go = SceneObject::Find(path);
            if (!go) return "click: no active scene object at " + path;
            RectTransform* rect = go->rectTransform();
            if (!rect) return "click: " + path + " has no rect";
            auto* canvas = go->GetComponentInParent<Canvas>();
            if (!canvas) return "click: " + path + " is on no canvas";
            // The layout as the event system will see it at this frame's input step.
            Canvas::ForceUpdateCanvases();
            // The centre of the rect goes from local to world space, then through the root
            // canvas's camera to screen pixels.
            const Vector3 centre = rect->TransformPoint(Vector3(rect->rect().center()));
            const Vector2 at =
                RectTransformUtility::WorldToScreenPoint(canvas->rootCanvas()->EventCamera(), centre);
            Input::QueuePointer(Input::PointerKind::Down, at);
            Input::QueuePointer(Input::PointerKind::Up, at);
            return std::string();
        },
        [](const json& e) -> std::string {
            const json& c = e["click"];
            // get_ref throws on a value that is no text, so the type test has to come first.
            if (!c.is_string() || c.get_ref<const std::string&>().empty())
                return "click needs the path of a scene object (\"Canvas/Main/...\")";
            return "";
        });
}

// {"keyboard": "type", "text": T} types T into the visible on-screen keyboard (after what it holds);
// {"keyboard": "done"} confirms the input and {"keyboard": "cancel"} cancels it.
void EventFeed::RegisterKeyboardKind() {
    RegisterKind(
        "keyboard",
        [](const json& e) {
            TouchScreenKeyboard* k = TouchScreenKeyboard::current();
            const std::string action = e["keyboard"].get<std::string>();
            // Unlike a click without a target, this is only a warning: the empty result counts as
            // delivered and the run goes on.
            if (!k || !k->active()) {
                Log::Warning("gamehost: keyboard " + action + " at frame " +
                             std::to_string(e["frame"].get<int64_t>()) + ": no on-screen keyboard is open");
                return std::string();
            }
            if (action == "type")
                k->SetText(k->text() + e["text"].get<std::string>());
            else if (action == "done")
                k->Finish();
            else
                k->Cancel();
            return std::string();
        },
        [](const json& e) -> std::string {
            const json& a = e["keyboard"];
            if (!a.is_string() || (a != "type" && a != "done" && a != "cancel"))
                return "keyboard must be \"type\", \"done\" or \"cancel\"";
            // "text" is required for "type" alone; the other two actions ignore it.
            if (a == "type" && !(e.contains("text") && e["text"].is_string()))
                return "keyboard \"type\" needs a text";
            return "";
        });
}

bool EventFeed::Load(const std::string& path, std::string* error) {
    // A file that cannot be read leaves the entries of an earlier load in place, because Parse,
    // which clears them, is not reached.
    auto text = FileUtil::ReadAll(path);
    if (!text) {
        *error = "cannot read events file " + path;
        return false;
    }
    return Parse(*text, error);
}

std::string EventFeed::CheckEntry(const json& e, size_t index, std::string& kind) {
    const std::string name = "events entry " + std::to_string(index);
    if (!e.is_object() || !e.contains("frame")) return name + " has no frame number";
    const json& f = e["frame"];
    // The parser stores whole numbers from 0 as unsigned, so they are compared as uint64_t before
    // being narrowed: 9223372036854775808 is refused instead of turning negative. -1 and 3.0 fail
    // the second branch.
    const bool wholeFrame =
        f.is_number_unsigned()
            ? f.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
            : f.is_number_integer() && f.get<int64_t>() >= 0;
    if (!wholeFrame) return name + " has no frame number";
    std::vector<std::string> kinds;
    // Keys that are no registered kind, such as "frame", "x" or a misspelt field, are passed over.
    // A kind must therefore not share its name with a field of another kind's entry.
    for (auto it = e.begin(); it != e.end(); ++it)
        if (Kinds().count(it.key())) kinds.push_back(it.key());
    if (kinds.empty()) return name + " has no known kind";
    if (kinds.size() > 1)
        return name + " has more than one kind (\"" + kinds[0] + "\", \"" + kinds[1] + "\")";
    kind = kinds[0];
    if (const Check& check = Kinds()[kind].check)
        if (std::string wrong = check(e); !wrong.empty()) return name + ": " + wrong;
    return "";
}

bool EventFeed::Parse(const std::string& text, std::string* error) {
    RegisterBuiltins();
    // Cleared before parsing, so a refused text leaves an empty feed and not the previous entries.
    m_entries.clear();
    m_next = 0;
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        // Syntax errors (with their line and column), and numbers beyond a double's range.
        *error = "events file is not valid JSON: " + DescribeJsonError(e);
        return false;
    }
    if (!doc.is_array()) {
        *error = "events file is not a JSON list";
        return false;
    }
    // Entries gather in a local list and reach m_entries only when the whole file has passed.
    std::vector<Entry> entries;
    for (size_t i = 0; i < doc.size(); ++i) {
        std::string kind;
        if (std::string wrong = CheckEntry(doc[i], i, kind); !wrong.empty()) {
            *error = wrong;
            return false;
        }
        // Braced initialisers run from left to right, so the frame is read before doc[i] is moved
        // away.
        entries.push_back({i, doc[i]["frame"].get<int64_t>(), kind, std::move(doc[i])});
    }
    // A stable sort keeps file order within a frame, so a "down" listed before an "up" stays
    // first. Frames 5, 2, 5 are delivered as entries 1, 0, 2.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
    m_entries = std::move(entries);
    return true;
}

bool EventFeed::Deliver(int64_t frame, std::string* error) {
    while (m_next < m_entries.size() && m_entries[m_next].frame <= frame) {
        // The cursor moves on before the handler runs, so a failed entry is neither tried again
        // nor reported as undelivered.
        const Entry& e = m_entries[m_next++];
        if (std::string why = Kinds()[e.kind].handler(e.value); !why.empty()) {
            *error = "events entry " + std::to_string(e.index) + " (frame " + std::to_string(e.frame) +
                     "): " + why;
            return false;
        }
    }
    return true;
}

void EventFeed::WarnUndelivered(int64_t framesRun) const {
    // Frames count from 0: after a run of 10 frames, an entry for frame 10 is still here.
    for (size_t i = m_next; i < m_entries.size(); ++i)
        Log::Warning("gamehost: events entry " + std::to_string(m_entries[i].index) + " (frame " +
                     std::to_string(m_entries[i].frame) + ") was not delivered: the run ended after " +
                     std::to_string(framesRun) + " frames");
}

}  // namespace gh
