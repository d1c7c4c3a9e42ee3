#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace gh {

enum class RuntimePlatform { Android = 11 };
enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};

// The running app: its package folders, identity and settings from app.json, frame rate, focus and quit.
class Application {
public:
    // Reads `appDir`/app.json. False (with `error`) when it is missing or not a JSON object.
    static bool Load(const std::string& appDir, const std::string& dataDir, std::string* error = nullptr);
    static void Reset();

    // The app package folder.
    static const std::string& dataPath() { return s_dataPath; }
    // Writable per-app folder (the player's --data).
    static const std::string& persistentDataPath() { return s_persistentDataPath; }
    // The package's StreamingAssets folder.
    static std::string streamingAssetsPath() { return s_dataPath + "/StreamingAssets"; }
    static std::string temporaryCachePath() { return s_persistentDataPath + "/cache"; }

    static const std::string& version() { return s_version; }
    static const std::string& productName() { return s_productName; }
    static const std::string& identifier() { return s_identifier; }
    static RuntimePlatform platform() { return RuntimePlatform::Android; }
    static bool isMobilePlatform() { return true; }
    static bool isEditor() { return false; }
    static const std::string& firstScene() { return s_firstScene; }

    // Every configurable key and address of the app: app.json's "settings".
    static const nlohmann::json& settings() { return s_settings; }
    static std::string Setting(const std::string& key, const std::string& fallback = {});

    static int targetFrameRate() { return s_targetFrameRate; }
    static void SetTargetFrameRate(int fps) { s_targetFrameRate = fps; }
    static NetworkReachability internetReachability() { return s_reachability; }
    static void SetInternetReachability(NetworkReachability r) { s_reachability = r; }

    static bool isFocused() { return s_focused; }
    static void SetFocused(bool f) { s_focused = f; }
    // Ends the run after the current frame.
    static void Quit() { s_quitRequested = true; }
    static bool IsQuitRequested() { return s_quitRequested; }

    // For tests: set the folders without an app.json.
    static void SetPaths(std::string appDir, std::string dataDir);

private:
    static inline std::string s_dataPath, s_persistentDataPath, s_version = "1.0", s_productName = "gamehost",
                                                                s_identifier = "com.gamehost.app",
                                                                s_firstScene = "Main";
    static inline nlohmann::json s_settings = nlohmann::json::object();
    static inline int s_targetFrameRate = -1;
    static inline NetworkReachability s_reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    static inline bool s_focused = true;
    static inline bool s_quitRequested = false;
};

}  // namespace gh
