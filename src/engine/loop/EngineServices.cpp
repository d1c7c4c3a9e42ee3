#include "engine/loop/EngineServices.h"

#include "engine/android/JavaBridge.h"
#include "engine/android/TapTapSdk.h"
#include "engine/content/Resources.h"
#include "engine/device/Application.h"
#include "engine/device/Input.h"
#include "engine/device/Screen.h"
#include "engine/device/SystemInfo.h"
#include "engine/loop/Invoker.h"
#include "engine/loop/Time.h"
#include "engine/net/Dns.h"
#include "engine/net/HttpCache.h"
#include "engine/net/HttpClient.h"
#include "engine/net/NetService.h"
#include "engine/render/RenderPipeline.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace gh {

namespace {

using Phase = Player::Phase;

// The order of this table is the order of installs, of the work within one frame step and of resets
// (shutdowns run backwards). Audio has no process-wide state yet: its sources are components.
const EngineServices::Service kServices[] = {
    // The scene world first: destroying its objects runs their hooks, and routines and Invokes go with it.
    {.name = "world", .reset = &World::Reset},
    {.name = "invokes", .reset = &Invoker::Reset},
    {.name = "resources", .reset = &Resources::UnloadAll},
    {.name = "scenes", .reset = &SceneManager::Reset},
    {.name = "input", .reset = &Input::Reset},
    {.name = "time", .reset = &Time::Reset},
    {.name = "application", .reset = &Application::Reset},
    {.name = "screen", .reset = &Screen::Reset},
    {.name = "system info", .reset = &SystemInfo::Reset},
    {.name = "dns", .reset = &Dns::Reset},
    // Step 2: the I/O context of the WebSocket clients (and loopback servers), the HTTP client, then the
    // sign-in stand-in's completions.
    {.name = "net io", .phase = Phase::Poll, .work = [] { NetService::Poll(); }},
    {.name = "http",
     .phase = Phase::Poll,
     .install = &HttpClient::Install,
     .work = &HttpClient::Poll,
     .reset =
         [] {
             HttpClient::Reset();
             HttpCache::SetEnabled(true);
         },
     .shutdown = &HttpClient::Shutdown},
    {.name = "taptap", .phase = Phase::Poll, .work = &TapTapSdk::Poll, .reset = &TapTapSdk::Reset},
    // Step 3: pointer events, then the activity's messages, which the player delivers right after.
    {.name = "event system", .phase = Phase::Input, .work = [] { EventSystem::current().Process(); }},
    {.name = "java bridge", .phase = Phase::Input, .work = &JavaBridge::Pump, .reset = &JavaBridge::Reset},
    // Step 8: tweens, then the canvases they moved are rebuilt, so late updates read current layouts.
    {.name = "tweens", .phase = Phase::Tween, .work = &TweenManager::Update},
    {.name = "canvases", .phase = Phase::Tween, .work = &Canvas::ForceUpdateCanvases},
    // Step 8, after LateUpdate.
    {.name = "render",
     .phase = Phase::Render,
     .work = &RenderPipeline::RenderFrame,
     .reset = &RenderPipeline::Reset},
};

}  // namespace

std::span<const EngineServices::Service> EngineServices::List() {
    return kServices;
}

void EngineServices::Install() {
    if (s_installed) return;
    s_installed = true;
    for (const Service& s : kServices)
        if (s.install) s.install();
}

void EngineServices::Run(Player::Phase phase) {
    for (const Service& s : kServices)
        if (s.work && s.phase == phase) World::CallHook(s.work);
}

void EngineServices::Reset() {
    for (const Service& s : kServices)
        if (s.reset) s.reset();
}

void EngineServices::Shutdown() {
    for (auto it = std::rbegin(kServices); it != std::rend(kServices); ++it)
        if (it->shutdown) it->shutdown();
    s_installed = false;
}

}  // namespace gh
