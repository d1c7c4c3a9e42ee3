/*
 * Checks the bridge between engine code and the Java side: calls through JavaClass and JavaObject
 * are recorded and logged, answered from rules set on JavaBridge, and end in a JavaException when
 * they fail. In the other direction, texts sent with SendMessage wait in a queue until a frame
 * step hands them to a component method. The bridge is shared static state, so the fixture resets
 * it around each test; the activity and the lookup count outlast a reset.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/android/JavaBridge.h"
#include "engine/android/JavaClass.h"
#include "engine/android/JavaException.h"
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
        // SendMessage names the method by text, so it must be listed here under the same word the
        // tests send.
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
};

TEST_F(JavaBridgeTest, EntryClassHoldsTheOneActivityAndLookupsAreCounted) {
    // Read first because a reset does not clear the count and it may already stand above 0; the
    // checks compare differences.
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
    // The object's number is given by the bridge, so the expected text is built from Id() instead
    // of a fixed value.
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
    // 1 shifted by 40 is 1099511627776, beyond 32 bits, so the Long shows that the value is not
    // cut.
    EXPECT_EQ(described, (std::vector<std::string>{
                             "Integer(-7)", "\"text\"", "null", "true", "Long(1099511627776)", "Double(0.5)",
                             "Object#" + std::to_string(other.Id()) + "(com.example.Thing)"}));
}

TEST_F(JavaBridgeTest, AnswersComeFromRulesThenJavaDefaults) {
    JavaObject act = JavaBridge::Activity();

    // Java defaults without a rule.
    EXPECT_EQ(act.Call<JavaString>("Unset"), std::nullopt);
    EXPECT_EQ(act.Call<int32_t>("Unset"), 0);
    EXPECT_EQ(act.Call<bool>("Unset"), false);
    EXPECT_EQ(act.Call<int64_t>("Unset"), 0);
    EXPECT_TRUE(act.Call<JavaObject>("Unset").IsNull());

    // Without a class name the rule belongs to the activity; a rule for another class names it in
    // a third argument.
    JavaBridge::SetAnswer("GetChannelInfo", JavaValue::String("from-rule"));
    EXPECT_EQ(act.Call<JavaString>("GetChannelInfo"), "from-rule");
    JavaBridge::SetAnswer("Count", JavaValue::Integer(12));
    EXPECT_EQ(act.Call<int32_t>("Count"), 12);
    // A handler sees the call.
    JavaBridge::SetHandler("Echo", [](const JavaCall& c) { return c.args.at(0); });
    EXPECT_EQ(act.Call<JavaString>("Echo", {JavaValue::String("back")}), "back");

    // A rule of the activity answers only the activity.
    EXPECT_EQ(JavaBridge::NewObject("com.example.Other").Call<JavaString>("GetChannelInfo"), std::nullopt);
}

TEST_F(JavaBridgeTest, EveryCallIsOneLogLineWithItsArguments) {
    // Calls on the activity are logged as "activity:" and the method, the others here as "java:"
    // with the class name, whether made on an object or static.
    JavaBridge::Activity().Call("KuaiShou", {JavaValue::Integer(5), JavaValue::String("")});
    JavaBridge::Activity().Call<JavaString>("GetChannelInfo");
    JavaBridge::NewObject("com.example.Thing").Call("Run", {JavaValue::Null(), JavaValue::Boolean(true)});
    // Defining a field makes the class known; CallStatic on an unknown class would throw. The
    // definition itself adds no log line.
    JavaBridge::DefineStaticField("com.example.Build", "MODEL", JavaValue::String("Pixel"));
    JavaClass("com.example.Build").CallStatic<int32_t>("Version");
    std::vector<std::string> lines;
    for (const auto& l : log.Lines()) lines.push_back(l.text);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "activity: KuaiShou(Integer(5), \"\")", "activity: GetChannelInfo()",
                         "java: com.example.Thing.Run(null, true)", "java: com.example.Build.Version()"}));
}

TEST_F(JavaBridgeTest, FailuresOnTheJavaSideThrowJavaException) {
    JavaObject act = JavaBridge::Activity();
    // 5000000000 is above the int32 limit of 2147483647, so reading it as an int must throw and
    // not cut it.
    JavaBridge::SetAnswer("Big", JavaValue::Long(5000000000LL));
    JavaBridge::SetFailure("Broken", "java.lang.NoSuchMethodError: Broken");
    JavaBridge::SetAnswer("Text", JavaValue::String("x"));

    struct Case {
        const char* name;
        std::function<void()> call;
        // Part of the message that the exception must contain, not necessarily the full text.
        const char* what;
    } cases[] = {
        {"thrown by the method", [&] { act.Call("Broken"); }, "java.lang.NoSuchMethodError: Broken"},
        {"text answer for an int", [&] { act.Call<int32_t>("Text"); }, "java.lang.ClassCastException"},
        {"long answer for an int", [&] { act.Call<int32_t>("Big"); }, "java.lang.ClassCastException"},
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
            // Reached when nothing was thrown. It marks the failure and lets the loop go on to the
            // remaining cases, and the case name tells which one failed.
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
    // A static call has no object, which is recorded as id 0; the return type comes from the
    // template argument.
    EXPECT_EQ(JavaBridge::Calls().back().objectId, 0u);
    EXPECT_EQ(JavaBridge::Calls().back().returnType, JavaType::Integer);
}

TEST_F(JavaBridgeTest, SentTextsReachTheNamedObjectAtTheNextInputStep) {
    // The scene object's name is the address used by SendMessage.
    auto* probe = SceneObject::Create("Receiver")->AddComponent<CallbackProbe>();
    JavaBridge::SendMessage("Receiver", "Take", "first");
    // From another thread, as the Java side may send.
    std::thread other([] { JavaBridge::SendMessage("Receiver", "Take", "second"); });
    // Joined before the step, so the second text is already queued and the order first, second is
    // certain.
    other.join();
    // Sending merely queues the text, so nothing arrives until a frame runs.
    EXPECT_TRUE(probe->got.empty());
    Player::Step(0.1);
    EXPECT_EQ(probe->got, (std::vector<std::string>{"first", "second"}));
    // A further step shows that a delivered text is taken out of the queue.
    Player::Step(0.1);
    EXPECT_EQ(probe->got.size(), 2u);

    // A name no active object has is reported, not delivered elsewhere.
    JavaBridge::SendMessage("Nobody", "Take", "lost");
    Player::Step(0.1);
    EXPECT_TRUE(log.ContainsSubstring("no active object 'Nobody'"));
    EXPECT_EQ(probe->got.size(), 2u);

    // A text sent to arrive later waits its frames.
    JavaBridge::SendMessage("Receiver", "Take", "third", 3);
    Player::Step(0.1);
    Player::Step(0.1);
    EXPECT_EQ(probe->got.size(), 2u);
    EXPECT_EQ(JavaBridge::PendingMessages(), 1u);
    Player::Step(0.1);
    EXPECT_EQ(probe->got.back(), "third");

    // A reset drops what was not yet delivered.
    JavaBridge::SendMessage("Receiver", "Take", "dropped");
    JavaBridge::Reset();
    Player::Step(0.1);
    // The count stays at the 3 texts delivered before the reset.
    EXPECT_EQ(probe->got.size(), 3u);
}

}  // namespace
}  // namespace gh
