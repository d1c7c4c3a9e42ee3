#include <gtest/gtest.h>

#include <thread>

#include "engine/android/JavaBridge.h"
#include "engine/android/JavaClass.h"
#include "engine/android/JavaException.h"
#include "engine/device/Application.h"
#include "engine/loop/Player.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

// Takes the bridge's callbacks as a scene component would.
class CallbackProbe : public Behaviour {
    GH_OBJECT(CallbackProbe, Behaviour)
public:
    std::vector<std::string> got;
    void Take(const std::string& text) { got.push_back(text); }
    template <class B>
    static void Reflect(B& t) {
        t.Method("Take", &CallbackProbe::Take);
    }
};

class JavaBridgeTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        JavaBridge::Reset();
        ComponentRegistry::Register<CallbackProbe>();
    }
    void TearDown() override {
        JavaBridge::Reset();
        EngineTest::TearDown();
    }
    // app.json with these settings, read the way the player reads it.
    void LoadSettings(const std::string& settingsJson) {
        dir.Write("app/app.json", "{\"settings\": " + settingsJson + "}");
        ASSERT_TRUE(Application::Load((dir.path() / "app").string(), (dir.path() / "data").string()));
    }
    test::TempDir dir;
};

TEST_F(JavaBridgeTest, EntryClassHoldsTheOneActivityAndLookupsAreCounted) {
    const int before = JavaBridge::ClassLookups(JavaBridge::kEntryClass);
    JavaObject a = JavaClass(JavaBridge::kEntryClass).GetStatic<JavaObject>("currentActivity");
    JavaObject b = JavaClass(JavaBridge::kEntryClass).GetStatic<JavaObject>("currentActivity");
    EXPECT_EQ(JavaBridge::ClassLookups(JavaBridge::kEntryClass), before + 2);
    EXPECT_EQ(a, JavaBridge::Activity());
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.ClassName(), JavaBridge::kActivityClass);

    // The activity belongs to the process: a reset keeps it, and the lookup count too.
    JavaBridge::Reset();
    EXPECT_EQ(JavaClass(JavaBridge::kEntryClass).GetStatic<JavaObject>("currentActivity"), a);
    EXPECT_EQ(JavaBridge::ClassLookups(JavaBridge::kEntryClass), before + 3);
}

TEST_F(JavaBridgeTest, CallsAreRecordedWithEveryArgumentInOrder) {
    JavaObject other = JavaBridge::NewObject("com.example.Thing");
    JavaBridge::Activity().Call(
        "Report",
        {JavaValue::Integer(-7), JavaValue::String("text"), JavaValue::Null(), JavaValue::Boolean(true),
         JavaValue::Long(1LL << 40), JavaValue::Double(0.5), JavaValue::Object(other)});
    ASSERT_EQ(JavaBridge::Calls().size(), 1u);
    const JavaCall& c = JavaBridge::Calls()[0];
    EXPECT_EQ(c.className, JavaBridge::kActivityClass);
    EXPECT_EQ(c.objectId, JavaBridge::Activity().Id());
    EXPECT_EQ(c.method, "Report");
    EXPECT_EQ(c.returnType, JavaType::Void);
    std::vector<std::string> described;
    for (const JavaValue& v : c.args) described.push_back(v.Describe());
    EXPECT_EQ(described, (std::vector<std::string>{
                             "Integer(-7)", "\"text\"", "null", "true", "Long(1099511627776)", "Double(0.5)",
                             "Object#" + std::to_string(other.Id()) + "(com.example.Thing)"}));
}

TEST_F(JavaBridgeTest, AnswersComeFromRulesThenSettingsThenJavaDefaults) {
    LoadSettings(R"({"androidActivity": {"GetChannelInfo": "from-settings", "Count": 12, "Flag": true,
                                          "Big": 5000000000, "Nothing": null}})");
    JavaObject act = JavaBridge::Activity();

    // Java defaults without a rule or a setting.
    EXPECT_EQ(act.Call<JavaString>("Unset"), std::nullopt);
    EXPECT_EQ(act.Call<int32_t>("Unset"), 0);
    EXPECT_EQ(act.Call<bool>("Unset"), false);
    EXPECT_EQ(act.Call<int64_t>("Unset"), 0);
    EXPECT_TRUE(act.Call<JavaObject>("Unset").IsNull());

    // The settings' answers.
    EXPECT_EQ(act.Call<JavaString>("GetChannelInfo"), "from-settings");
    EXPECT_EQ(act.Call<int32_t>("Count"), 12);
    EXPECT_EQ(act.Call<int64_t>("Count"), 12);
    EXPECT_EQ(act.Call<bool>("Flag"), true);
    EXPECT_EQ(act.Call<int64_t>("Big"), 5000000000LL);
    EXPECT_EQ(act.Call<JavaString>("Nothing"), std::nullopt);

    // A rule wins over the setting; a handler sees the call.
    JavaBridge::SetAnswer("GetChannelInfo", JavaValue::String("from-rule"));
    EXPECT_EQ(act.Call<JavaString>("GetChannelInfo"), "from-rule");
    JavaBridge::SetHandler("Echo", [](const JavaCall& c) { return c.args.at(0); });
    EXPECT_EQ(act.Call<JavaString>("Echo", {JavaValue::String("back")}), "back");

    // Settings answer only the activity, never other objects.
    EXPECT_EQ(JavaBridge::NewObject("com.example.Other").Call<JavaString>("GetChannelInfo"), std::nullopt);
}

TEST_F(JavaBridgeTest, FailuresOnTheJavaSideThrowJavaException) {
    LoadSettings(R"({"androidActivity": {"Big": 5000000000}})");
    JavaObject act = JavaBridge::Activity();
    JavaBridge::SetFailure("Broken", "java.lang.NoSuchMethodError: Broken");
    JavaBridge::SetAnswer("Text", JavaValue::String("x"));

    struct Case {
        const char* name;
        std::function<void()> call;
        const char* what;
    } cases[] = {
        {"thrown by the method", [&] { act.Call("Broken"); }, "java.lang.NoSuchMethodError: Broken"},
        {"text answer for an int", [&] { act.Call<int32_t>("Text"); }, "java.lang.ClassCastException"},
        {"long setting for an int", [&] { act.Call<int32_t>("Big"); }, "java.lang.ClassCastException"},
        {"null object", [] { JavaObject().Call("X"); }, "java.lang.NullPointerException"},
        {"unknown class", [] { JavaClass("com.example.Missing").GetStatic<JavaObject>("x"); },
         "java.lang.ClassNotFoundException: com.example.Missing"},
        {"unknown static method's class", [] { JavaClass("com.example.Missing").CallStatic("Run"); },
         "java.lang.ClassNotFoundException"},
        {"missing field", [] { JavaClass(JavaBridge::kEntryClass).GetStatic<JavaObject>("other"); },
         "java.lang.NoSuchFieldError"},
        {"field of the wrong type",
         [] { JavaClass(JavaBridge::kEntryClass).GetStatic<JavaString>("currentActivity"); },
         "java.lang.ClassCastException"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const JavaException& e) {
            EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << c.name << ": " << e.what();
        }
    }
    // A call that threw was still made; a void call ignores whatever answer there is.
    EXPECT_EQ(JavaBridge::Calls().at(0).method, "Broken");
    EXPECT_NO_THROW(act.Call("Text"));
}

TEST_F(JavaBridgeTest, StaticFieldsAndMethodsOfDefinedClasses) {
    JavaBridge::DefineStaticField("com.example.Build", "MODEL", JavaValue::String("Pixel"));
    JavaClass build("com.example.Build");
    EXPECT_EQ(build.GetStatic<JavaString>("MODEL"), "Pixel");
    JavaBridge::SetAnswer("Version", JavaValue::Integer(31), "com.example.Build");
    EXPECT_EQ(build.CallStatic<int32_t>("Version"), 31);
    EXPECT_EQ(JavaBridge::Calls().back().objectId, 0u);
    EXPECT_EQ(JavaBridge::Calls().back().returnType, JavaType::Integer);
}

TEST_F(JavaBridgeTest, SentTextsReachTheNamedObjectAtTheNextInputStep) {
    auto* probe = SceneObject::Create("Receiver")->AddComponent<CallbackProbe>();
    JavaBridge::SendMessage("Receiver", "Take", "first");
    // From another thread, as the Java side may send.
    std::thread other([] { JavaBridge::SendMessage("Receiver", "Take", "second"); });
    other.join();
    EXPECT_TRUE(probe->got.empty());
    Player::Step(0.1);
    EXPECT_EQ(probe->got, (std::vector<std::string>{"first", "second"}));
    Player::Step(0.1);
    EXPECT_EQ(probe->got.size(), 2u);

    // A name no active object has is reported, not delivered elsewhere.
    JavaBridge::SendMessage("Nobody", "Take", "lost");
    Player::Step(0.1);
    EXPECT_TRUE(log.ContainsSubstring("no active object 'Nobody'"));
    EXPECT_EQ(probe->got.size(), 2u);

    // A reset drops what was not yet delivered.
    JavaBridge::SendMessage("Receiver", "Take", "dropped");
    JavaBridge::Reset();
    Player::Step(0.1);
    EXPECT_EQ(probe->got.size(), 2u);
}

}  // namespace
}  // namespace gh
