/*
 * Validates the parts of animation JSON that clips and states have in common. Parsing uses the
 * library's non-throwing mode, so malformed text comes back as a discarded value and ends as false
 * with a reason.
 */
#include "engine/anim/detail/MotionJson.h"

#include <cmath>

namespace gh::detail {

bool ParseDocument(std::string_view bytes, const char* format, nlohmann::json& doc, std::string& why) {
    doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        why = "not a JSON object";
        return false;
    }
    auto f = doc.find("format");
    if (f == doc.end() || !f->is_string() || f->get<std::string>() != format) {
        why = std::string("\"format\" is not \"") + format + "\"";
        return false;
    }
    return true;
}

// A missing field leaves the caller's value alone, so the defaults are whatever the caller passed
// in. On failure over "loop", length may already have been overwritten.
bool ReadMotion(const nlohmann::json& node, float& length, bool& loop, std::string& why) {
    if (auto it = node.find("length"); it != node.end()) {
        double v = it->is_number() ? it->get<double>() : 0;
        if (!it->is_number() || !std::isfinite(v) || v <= 0 || v > 1e6) {
            why = "\"length\" is not a number of seconds above 0";
            return false;
        }
        length = static_cast<float>(v);
    }
    if (auto it = node.find("loop"); it != node.end()) {
        if (!it->is_boolean()) {
            why = "\"loop\" is not true or false";
            return false;
        }
        loop = it->get<bool>();
    }
    return true;
}

}  // namespace gh::detail
