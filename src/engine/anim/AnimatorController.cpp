/*
 * Reads a controller from JSON and checks it completely before any object exists, so a caller gets
 * a whole controller or null with the first problem found. Each layer's states are read before its
 * transitions and default state, because those name states and are stored as indexes into the
 * list. Names are hashed here as well, and FindState later matches those hashes for the Animator.
 */
#include "engine/anim/AnimatorController.h"

#include <cmath>

#include "engine/anim/detail/MotionJson.h"
#include "engine/anim/detail/NameHash.h"

namespace gh {

using nlohmann::json;

namespace {

// A finite number of at least 0, or `fallback` when absent.
bool ReadNonNegative(const json& node, const char* key, float fallback, float& out, std::string& why) {
    // Set before the lookup, so an absent key counts as success and leaves the fallback.
    out = fallback;
    auto it = node.find(key);
    if (it == node.end()) return true;
    // The type test comes first because get<double>() throws on a value that is not a number.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0) {
        why = std::string("\"") + key + "\" is not a number of at least 0";
        return false;
    }
    out = it->get<float>();
    return true;
}

bool ReadName(const json& node, const char* key, std::string& out, std::string& why) {
    auto it = node.find(key);
    // Refusing empty text here lets an empty trigger mean that the transition has none.
    if (it == node.end() || !it->is_string() || it->get<std::string>().empty()) {
        why = std::string("\"") + key + "\" is not a non-empty text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

int IndexOf(const AnimatorController::Layer& layer, const std::string& name) {
    for (size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == name) return static_cast<int>(i);
    return -1;
}

bool ReadStates(const json& node, AnimatorController::Layer& layer, std::string& why) {
    auto it = node.find("states");
    if (it == node.end() || !it->is_array() || it->empty()) {
        why = "\"states\" is not a list of at least one state";
        return false;
    }
    for (const json& s : *it) {
        AnimatorController::State st;
        if (!s.is_object()) {
            why = "a state is not an object";
            return false;
        }
        if (!ReadName(s, "name", st.name, why) || !detail::ReadMotion(s, st.length, st.loop, why))
            return false;
        // Only the states read so far are compared, which is enough to catch each repeat at its
        // second use. Lookups by name stop at the first match, so a second state of the same name
        // could never be reached.
        if (IndexOf(layer, st.name) >= 0) {
            why = "two states are named \"" + st.name + "\"";
            return false;
        }
        // Unlike lengths of time, a speed may be 0 or negative.
        if (auto sp = s.find("speed"); sp != s.end()) {
            if (!sp->is_number() || !std::isfinite(sp->get<double>())) {
                why = "\"speed\" of \"" + st.name + "\" is not a number";
                return false;
            }
            st.speed = sp->get<float>();
        }
        st.nameHash = detail::NameHash(st.name);
        // A state answers to two hashes: "Run" in the layer "Base Layer" is found by that of "Run"
        // and by that of "Base Layer.Run". The layer's name must be final before its states are
        // read.
        st.fullPathHash = detail::NameHash(layer.name + "." + st.name);
        layer.states.push_back(std::move(st));
    }
    return true;
}

bool ReadTransitions(const json& node, AnimatorController::Layer& layer, std::string& why) {
    auto it = node.find("transitions");
    if (it == node.end()) return true;
    if (!it->is_array()) {
        why = "\"transitions\" is not a list";
        return false;
    }
    for (const json& t : *it) {
        AnimatorController::Transition tr;
        std::string to, from;
        if (!t.is_object()) {
            why = "a transition is not an object";
            return false;
        }
        if (!ReadName(t, "to", to, why)) return false;
        if ((tr.to = IndexOf(layer, to)) < 0) {
            why = "a transition goes to \"" + to + "\", which is no state of its layer";
            return false;
        }
        // A negative tr.from stands for any state, so an unknown name is an error here rather than
        // being stored as -1.
        if (t.contains("from")) {
            if (!ReadName(t, "from", from, why)) return false;
            if ((tr.from = IndexOf(layer, from)) < 0) {
                why = "a transition comes from \"" + from + "\", which is no state of its layer";
                return false;
            }
        }
        if (t.contains("trigger") && !ReadName(t, "trigger", tr.trigger, why)) return false;
        // The key's presence is kept apart from its value, since an exit time of 0 is still a
        // condition that counts.
        tr.hasExitTime = t.contains("exitTime");
        if (!ReadNonNegative(t, "exitTime", 0, tr.exitTime, why) ||
            !ReadNonNegative(t, "duration", 0, tr.duration, why))
            return false;
        // Without a condition a transition would fire at every step.
        if (tr.trigger.empty() && (!tr.hasExitTime || tr.from < 0)) {
            // An exit time alone is enough for a transition out of a named state, but not for one
            // from any state, which could fire again out of its own target.
            why = "a transition to \"" + to + "\" has no trigger" + (tr.from < 0 ? "" : " and no exit time");
            return false;
        }
        layer.transitions.push_back(std::move(tr));
    }
    return true;
}

}  // namespace

AnimatorController* AnimatorController::FromJson(std::string_view bytes, std::string name,
                                                 std::string* error) {
    auto fail = [&](const std::string& why) -> AnimatorController* {
        if (error) *error = why;
        return nullptr;
    };
    json doc;
    std::string why;
    if (!detail::ParseDocument(bytes, kFormat, doc, why)) return fail(why);
    auto layers = doc.find("layers");
    if (layers == doc.end() || !layers->is_array() || layers->empty())
        return fail("\"layers\" is not a list of at least one layer");
    std::vector<Layer> out;
    for (const json& l : *layers) {
        if (!l.is_object()) return fail("a layer is not an object");
        Layer layer;
        // The default names count the layers already read: "Base Layer", then "Layer 1", then
        // "Layer 2". A "name" in the file replaces them before ReadStates hashes the full paths.
        layer.name = out.empty() ? "Base Layer" : "Layer " + std::to_string(out.size());
        if (l.contains("name") && !ReadName(l, "name", layer.name, why)) return fail(why);
        if (!ReadStates(l, layer, why) || !ReadTransitions(l, layer, why)) return fail(why);
        if (l.contains("defaultState")) {
            std::string def;
            if (!ReadName(l, "defaultState", def, why)) return fail(why);
            // IndexOf needs the filled state list, so this has to follow ReadStates.
            if ((layer.defaultState = IndexOf(layer, def)) < 0)
                return fail("\"defaultState\" \"" + def + "\" is no state of its layer");
        }
        out.push_back(std::move(layer));
    }
    auto* c = new AnimatorController();
    c->SetName(std::move(name));
    c->m_layers = std::move(out);
    return c;
}

int AnimatorController::FindState(int layer, int32_t hash) const {
    // An index out of range counts as not found, so callers such as HasState can pass a layer
    // number unchecked.
    if (layer < 0 || layer >= layerCount()) return -1;
    const Layer& l = m_layers[static_cast<size_t>(layer)];
    // The first match in file order wins, whether by short name or by full path.
    for (size_t i = 0; i < l.states.size(); ++i)
        if (l.states[i].nameHash == hash || l.states[i].fullPathHash == hash) return static_cast<int>(i);
    return -1;
}

}  // namespace gh
