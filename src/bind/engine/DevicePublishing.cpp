// The engine's device module for scripts: the application, the screen and the pointer input. Each
// member has a one-line comment that docs/scripting.md follows.
#include <string>

#include "bind/EnginePublishing.h"
#include "bind/LuaState.h"
#include "engine/device/Application.h"
#include "engine/device/Input.h"
#include "engine/device/Screen.h"

namespace gh {

namespace {

void PublishApplication(LuaState& s) {
    s.Class<Application>("Application")
        // Application.dataPath, .persistentDataPath, .streamingAssetsPath, .temporaryCachePath
        .StaticProperty("dataPath", [] { return Application::dataPath(); })
        .StaticProperty("persistentDataPath", [] { return Application::persistentDataPath(); })
        .StaticProperty("streamingAssetsPath", [] { return Application::streamingAssetsPath(); })
        .StaticProperty("temporaryCachePath", [] { return Application::temporaryCachePath(); })
        // Application.version, .productName, .identifier, .platform (11: Android), .isMobilePlatform,
        // .isEditor
        .StaticProperty("version", [] { return Application::version(); })
        .StaticProperty("productName", [] { return Application::productName(); })
        .StaticProperty("identifier", [] { return Application::identifier(); })
        .StaticProperty("platform", [] { return static_cast<int>(Application::platform()); })
        .StaticProperty("isMobilePlatform", &Application::isMobilePlatform)
        .StaticProperty("isEditor", &Application::isEditor)
        // Application.targetFrameRate (read/write), .internetReachability (0 none, 1 carrier, 2 local
        // network)
        .StaticProperty("targetFrameRate", &Application::targetFrameRate, &Application::SetTargetFrameRate)
        .StaticProperty("internetReachability",
                        [] { return static_cast<int>(Application::internetReachability()); })
        // Application.isFocused; Application.Setting(key [, fallback]): a text of app.json "settings"
        .StaticProperty("isFocused", &Application::isFocused)
        .Static("Setting", WithDefaults([](const std::string& k,
                                           const std::string& f) { return Application::Setting(k, f); },
                                        std::string()))
        // Application.Quit(): ends the run after the current frame.
        .Static("Quit", &Application::Quit);
}

void PublishScreen(LuaState& s) {
    s.Class<Screen>("Screen")
        // Screen.width, .height, .dpi, .safeArea (Rect), .orientation (read/write), .sleepTimeout
        // (read/write)
        .StaticProperty("width", &Screen::width)
        .StaticProperty("height", &Screen::height)
        .StaticProperty("dpi", &Screen::dpi)
        .StaticProperty("safeArea", &Screen::safeArea)
        .StaticProperty(
            "orientation", [] { return static_cast<int>(Screen::orientation()); },
            [](int o) {
                if (o >= 1 && o <= 5) Screen::SetOrientation(static_cast<ScreenOrientation>(o));
            })
        .StaticProperty("sleepTimeout", &Screen::sleepTimeout, &Screen::SetSleepTimeout);
    s.Class<Input>("Input")
        // Input.mousePosition (Vector2, pixels), Input.GetMouseButton(), Input.touchCount
        .StaticProperty("mousePosition", &Input::mousePosition)
        .Static("GetMouseButton", [](const LuaVarArgs<LuaValue>&) { return Input::GetMouseButton(); })
        .StaticProperty("touchCount", &Input::touchCount);
}

}  // namespace

void PublishEngineDevice(LuaState& s) {
    PublishApplication(s);
    PublishScreen(s);
}

}  // namespace gh
