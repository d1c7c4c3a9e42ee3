/*
 * Writes an access token as JSON, using ordered_json because the plain json type would sort the
 * keys by name.
 */
#include "engine/android/TapTapAccessToken.h"

#include <nlohmann/json.hpp>

namespace gh {

std::string TapTapAccessToken::ToJson() const {
    nlohmann::ordered_json j;
    j["kid"] = kid;
    j["accessToken"] = accessToken;
    j["tokenType"] = tokenType;
    j["macKey"] = macKey;
    j["macAlgorithm"] = macAlgorithm;
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace gh
