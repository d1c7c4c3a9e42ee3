#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace gh::detail {

// Shared by the clip and controller readers. False (with `why`) when the bytes are no JSON object
// of exactly this "format".
bool ParseDocument(std::string_view bytes, const char* format, nlohmann::json& doc, std::string& why);
// The "length" (seconds above 0, default 1) and "loop" (default false) of a clip or state.
bool ReadMotion(const nlohmann::json& node, float& length, bool& loop, std::string& why);

}  // namespace gh::detail
