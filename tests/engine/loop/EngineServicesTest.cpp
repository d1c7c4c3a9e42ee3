#include "engine/loop/EngineServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "devserver/LoopbackHttpServer.h"
#include "engine/android/JavaBridge.h"
#include "engine/android/JavaObject.h"
#include "engine/android/TapTapSdk.h"
#include "engine/device/Application.h"
#include "engine/device/Input.h"
#include "engine/device/Screen.h"
#include "engine/device/SystemInfo.h"
#include "engine/loop/Player.h"
#include "engine/loop/Time.h"
#include "engine/net/Dns.h"
#include "engine/net/HttpCache.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/render/GL.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace gh::test {
namespace {

TEST(EngineServices, EachServiceIsListedOnceWithSomethingToDo) {
    std::set<std::string> names;
    for (const EngineServices::Service& s : EngineServices::List()) {
        EXPECT_TRUE(names.insert(s.name).second) << s.name << " is listed twice";
        EXPECT_TRUE(s.install || s.work || s.reset || s.shutdown) << s.name << " does nothing";
    }
}

// A piece of engine state left changed by one test, and whether a reset of the engine put it back.
struct ResetCase {
    const char* service;
    std::function<void()> change;
    std::function<bool()> isBack;
};

const std::vector<ResetCase>& ResetCases() {
    static const std::vector<ResetCase> cases = {
        {"world", [] { SceneObject::Create("Left"); }, [] { return SceneObject::Find("Left") == nullptr; }},
        {"input",
         [] {
             Input::QueuePointer(Input::PointerKind::Down, {1, 2});
         },
         [] { return Input::TakePointerEvents().empty(); }},
        {"time", [] { Player::Step(0.5); },
         [] { return Time::frameCount() == 0 && Time::TimeAsDouble() == 0; }},
        {"application", [] { Application::SetTargetFrameRate(30); },
         [] { return Application::targetFrameRate() == -1; }},
        {"screen", [] { Screen::SetSize(10, 20); },
         [] { return Screen::width() == 1334 && Screen::height() == 750; }},
        {"system info", [] { SystemInfo::SetDeviceModel("left over"); },
         [] { return SystemInfo::deviceModel() != "left over"; }},
        {"dns", [] { Dns::SetHostName("left-over"); }, [] { return Dns::GetHostName() != "left-over"; }},
        {"http", [] { HttpCache::SetEnabled(false); }, [] { return HttpCache::Enabled(); }},
        {"taptap", [] { TapTapSdk::SetSignedIn(TapTapUser{}); }, [] { return !TapTapSdk::SignedInUser(); }},
        {"java bridge", [] { JavaBridge::Activity().Call("LeftOver"); },
         [] { return JavaBridge::Calls().empty(); }},
        {"render",
         [] {
             GL::SetInvertCulling(true);
             QualitySettings::SetPixelLightCount(1);
         },
         [] { return !GL::invertCulling() && QualitySettings::pixelLightCount() == 4; }},
    };
    return cases;
}

class EngineServicesTest : public EngineTest {};

TEST_F(EngineServicesTest, ResetPutsBackWhatATestLeftChanged) {
    std::set<std::string> listed;
    for (const EngineServices::Service& s : EngineServices::List())
        if (s.reset) listed.insert(s.name);
    for (const ResetCase& c : ResetCases()) {
        EXPECT_TRUE(listed.count(c.service)) << c.service << " has no reset in the service list";
        c.change();
        EXPECT_FALSE(c.isBack()) << c.service << ": the change did not take";
        Player::ResetEngine();
        EXPECT_TRUE(c.isBack()) << c.service << " kept its state across a reset";
    }
}

TEST_F(EngineServicesTest, ResetDropsRequestsInFlightWithoutTheirCallbacks) {
    LoopbackHttpServer server;
    server.Route("/slow",
                 [](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Reply::Text("late"); });
    int finished = 0;
    auto request = HttpRequest::Create(server.Url("/slow"), HttpMethod::Get,
                                       [&finished](HttpRequest&, HttpResponse*) { ++finished; });
    request->Send();
    Player::ResetEngine();
    for (int i = 0; i < 10; ++i) Player::Step(0.1);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(request->state(), HttpRequestState::Aborted);
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
}

TEST_F(EngineServicesTest, QuitLetsGoOfRequestsAndTheClientWorksAgainAfter) {
    LoopbackHttpServer server;
    server.Route("/a",
                 [](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Reply::Text("a"); });
    int finished = 0;
    std::string body;
    auto callback = [&](HttpRequest&, HttpResponse* r) {
        ++finished;
        if (r) body = r->data;
    };
    auto pending = HttpRequest::Create(server.Url("/a"), HttpMethod::Get, callback);
    pending->Send();
    Player::Shutdown();
    EXPECT_EQ(finished, 0) << "nobody is told after the quit";
    EXPECT_EQ(pending->state(), HttpRequestState::Aborted);

    Player::ResetEngine();
    auto again = HttpRequest::Create(server.Url("/a"), HttpMethod::Get, callback);
    again->Send();
    ASSERT_TRUE(LoopbackHttpServer::StepUntil([&] { return finished == 1; }));
    EXPECT_EQ(body, "a");
}

}  // namespace
}  // namespace gh::test
