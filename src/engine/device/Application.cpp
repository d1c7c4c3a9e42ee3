/*
 * Loads the app's identity and settings from app.json into static state that the accessors read.
 * Load works on local copies and assigns them only after every check has passed, so a refused file
 * leaves the identity and settings as they were. The two folders are the exception: SetPaths runs
 * first, and they stay changed even when Load fails.
 */
#include "engine/device/Application.h"

#include "engine/io/FileUtil.h"

namespace gh {

bool Application::Load(const std::string& appDir, const std::string& dataDir, std::string* error) {
    SetPaths(appDir, dataDir);
    auto text = FileUtil::ReadAll(appDir + "/app.json");
    if (!text) {
        if (error) *error = "cannot read " + appDir + "/app.json";
        return false;
    }
    // With exceptions turned off, malformed text gives a discarded value, which the next test
    // catches.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (error) *error = appDir + "/app.json is not a JSON object";
        return false;
    }
    // A key of the wrong type is an error, not a silent default (the app would start elsewhere).
    std::string version = s_version, productName = s_productName, identifier = s_identifier,
                firstScene = s_firstScene;
    // A missing key counts as success and leaves `out` alone, so the value held before Load stays
    // in force.
    auto str = [&](const char* key, std::string& out) {
        auto it = doc.find(key);
        if (it == doc.end()) return true;
        if (!it->is_string()) {
            if (error) *error = appDir + "/app.json: \"" + key + "\" must be a text, not " + it->type_name();
            return false;
        }
        out = it->get<std::string>();
        return true;
    };
    if (!str("version", version) || !str("productName", productName) || !str("identifier", identifier) ||
        !str("firstScene", firstScene))
        return false;
    if (firstScene.empty()) {
        if (error) *error = appDir + "/app.json: \"firstScene\" is empty";
        return false;
    }
    auto it = doc.find("settings");
    if (it != doc.end() && !it->is_object()) {
        if (error)
            *error =
                appDir + "/app.json: \"settings\" must be an object, not " + std::string(it->type_name());
        return false;
    }
    s_version = version;
    s_productName = productName;
    s_identifier = identifier;
    s_firstScene = firstScene;
    // Unlike the text keys, missing settings are not kept from before: they become an empty
    // object.
    s_settings = it != doc.end() ? *it : nlohmann::json::object();
    return true;
}

void Application::SetPaths(std::string appDir, std::string dataDir) {
    s_dataPath = std::move(appDir);
    s_persistentDataPath = std::move(dataDir);
}

std::string Application::Setting(const std::string& key, const std::string& fallback) {
    auto it = s_settings.find(key);
    if (it == s_settings.end()) return fallback;
    if (it->is_string()) return it->get<std::string>();
    // Other types come back as JSON text: 5 as "5", true as "true". Strings are returned above
    // because dump would put quotes around them.
    return it->dump();
}

// Restores the same defaults as the header's initializers; the two folders keep their values.
void Application::Reset() {
    s_version = "1.0";
    s_productName = "gamehost";
    s_identifier = "com.gamehost.app";
    s_firstScene = "Main";
    s_settings = nlohmann::json::object();
    s_targetFrameRate = -1;
    s_reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    s_focused = true;
    s_quitRequested = false;
}

}  // namespace gh
