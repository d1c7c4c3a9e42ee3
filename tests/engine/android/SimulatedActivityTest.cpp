/*
 * Feeds JSON rules to the simulated Android activity and checks what callers then get back through
 * JavaBridge and TapTapSdk. A test applies rules, makes its calls, and steps the Player where an
 * answer is due some frames later. Replies come back by object and method name, so the first test
 * puts a probe component in the scene to receive them. The bridge and the SDK keep their state
 * across tests, so the fixture resets both on the way in and on the way out.
 */
#include <gtest/gtest.h>

#include "engine/android/JavaBridge.h"
#include "engine/android/JavaException.h"
#include "engine/android/SimulatedActivity.h"
#include "engine/android/TapTapException.h"
#include "engine/android/TapTapSdk.h"
#include "engine/loop/Player.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

using nlohmann::json;

// Takes the activity's replies as the receiver would.
class ReplyProbe : public Behaviour {
    GH_OBJECT(ReplyProbe, Behaviour)
public:
    std::vector<std::string> got;
    // Appends instead of overwriting, so a test sees both how many replies came and in which
    // order.
    void Done(const std::string& text) { got.push_back(text); }
    template <class B>
    static void Reflect(B& t) {
        // The rules name the receiving method as text, so the name registered here must match the
        // "method" entry of a reply exactly.
        t.Method("Done", &ReplyProbe::Done);
    }
};

class SimulatedActivityTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        JavaBridge::Reset();
        TapTapSdk::Reset();

        // The probe type exists in this test alone, so it is registered here before a test adds it
        // to an object.
        ComponentRegistry::Register<ReplyProbe>();
    }
    void TearDown() override {
        JavaBridge::Reset();
        TapTapSdk::Reset();
        EngineTest::TearDown();
    }
    // The text must be valid JSON, as json::parse throws before the rules are looked at. The
    // ASSERT leaves only this helper when rules are refused, so the calling test still runs on.
    void Apply(const char* rules) {
        std::string error;
        ASSERT_TRUE(SimulatedActivity::Apply(json::parse(rules), &error)) << error;
    }
    test::TempDir dir;
};

TEST_F(SimulatedActivityTest, MethodsAnswerFailAndReplyAsTheRulesSay) {
    Apply(R"({"methods": {
        "GetChannelInfo": {"returns": "official"},
        "RequestPermission": {"returns": -1},
        "Big": {"returns": 5000000000},
        "Flag": {"returns": true},
        "Nothing": {"returns": null},
        "WXLogin": {"missing": true},
        "WXStartPay": {"replies": [{"object": "Listener", "method": "Done", "text": "paid", "frames": 2},
                                   {"object": "Listener", "method": "Done", "text": "at once"}]}}})");
    JavaObject act = JavaBridge::Activity();
    EXPECT_EQ(act.Call<JavaString>("GetChannelInfo"), "official");
    EXPECT_EQ(act.Call<int32_t>("RequestPermission"), -1);
    // 5000000000 is above 2147483647, the largest 32-bit value, so this rule shows that a number
    // is carried in full 64 bits.
    EXPECT_EQ(act.Call<int64_t>("Big"), 5000000000LL);
    EXPECT_EQ(act.Call<bool>("Flag"), true);
    EXPECT_EQ(act.Call<JavaString>("Nothing"), std::nullopt);
    // A method with no rule answers just like one whose rule returns null: the call succeeds and
    // the optional is empty.
    EXPECT_EQ(act.Call<JavaString>("Unruled"), std::nullopt);
    try {
        // A "missing" rule makes the call itself throw, so the line after it runs only if the rule
        // was ignored.
        act.Call("WXLogin", {JavaValue::String("a")});
        ADD_FAILURE() << "a missing method answered";
    } catch (const JavaException& e) {
        EXPECT_STREQ(e.what(), "java.lang.NoSuchMethodError: com.gamehost.engine.HostActivity.WXLogin");
    }

    // The object must carry the name given under "object" in the rules, and it has to exist by the
    // time the replies are delivered.
    auto* probe = SceneObject::Create("Listener")->AddComponent<ReplyProbe>();
    // Eighth bridge call of this test, after six answered ones and one that threw. Another call
    // added here changes the total checked at the end.
    act.Call("WXStartPay");
    // A reply without "frames" is still not delivered inside the call; it arrives with the first
    // step. "paid" has frames 2 and arrives with the second, so the delay decides the order here
    // and not the position in the list.
    EXPECT_TRUE(probe->got.empty());
    Player::Step(0.1);
    EXPECT_EQ(probe->got, std::vector<std::string>{"at once"});
    Player::Step(0.1);
    EXPECT_EQ(probe->got, (std::vector<std::string>{"at once", "paid"}));
    // Every call was recorded, the failing one too.
    EXPECT_EQ(JavaBridge::Calls().size(), 8u);
}

TEST_F(SimulatedActivityTest, TheTapTapAccountAndItsLogin) {
    // The account and the login outcome are separate rules: u1 is already signed in, yet a new
    // login fails with -7.
    Apply(R"({"taptap": {"user": {"objectId": "u1", "nickname": "Tap"},
                         "token": {"kid": "k", "accessToken": "a", "tokenType": "mac", "macKey": "m",
                                   "macAlgorithm": "hmac-sha-1"},
                         "login": {"result": "fail", "code": -7, "message": "denied"},
                         "frames": 0}})");
    EXPECT_EQ(TapTapSdk::SignedInUser(), (TapTapUser{"u1", "Tap"}));
    // Frames 0: every operation completes as it starts.
    auto token = TapTapSdk::GetAccessToken();
    ASSERT_TRUE(token->IsDone());
    EXPECT_EQ(token->Result()->accessToken, "a");
    auto login = TapTapSdk::Login({});
    // A failed operation counts as done. The failure is stored and thrown when Result is called.
    ASSERT_TRUE(login->IsDone());
    try {
        login->Result();
        ADD_FAILURE() << "the login succeeded";
    } catch (const TapTapException& e) {
        EXPECT_EQ(e.code(), -7);
        EXPECT_EQ(e.message(), "denied");
    }

    // New rules replace the old account as a whole and do not merge with it, so leaving out "user"
    // signs u1 out.
    Apply(R"({"taptap": {"login": {"result": "cancel"}, "frames": 2}})");
    EXPECT_FALSE(TapTapSdk::SignedInUser()) << "no user in the rules: nobody is signed in";
    auto cancelled = TapTapSdk::Login({});
    // With frames 2 the first step leaves the login pending and the second completes it.
    Player::Step(0.1);
    EXPECT_FALSE(cancelled->IsDone());
    Player::Step(0.1);
    ASSERT_TRUE(cancelled->IsDone());
    try {
        cancelled->Result();
        ADD_FAILURE() << "the login succeeded";
    } catch (const TapTapException& e) {
        // The rule for a cancelled login carries no code of its own; it reaches the caller as a
        // TapTapException with code 80002.
        EXPECT_EQ(e.code(), 80002);
    }

    Apply(R"({"taptap": {"login": {"result": "success", "user": {"objectId": "u2", "nickname": "N"},
                                   "token": {"kid": "k2", "accessToken": "a2"}}, "frames": 0}})");
    // The login has to come before the token query: the user and token sit under "login" in these
    // rules, and the login makes them the account's own. With frames 0 both results can be read
    // without a step.
    EXPECT_EQ(TapTapSdk::Login({})->Result(), (TapTapUser{"u2", "N"}));
    EXPECT_EQ(TapTapSdk::GetAccessToken()->Result()->kid, "k2");
}

TEST_F(SimulatedActivityTest, MalformedRulesAreRefusedAndChangeNothing) {
    // Each text parses as JSON but breaks one rule of the format. The messages are compared whole,
    // so rewording one in the engine means changing it here too.
    struct Case {
        const char* rules;
        const char* error;
    } cases[] = {
        {"[]", "activity rules: must be a JSON object"},
        {R"({"method": {}})", R"(activity rules: unknown entry "method")"},
        {R"({"methods": {"A": 5}})", "methods.A: must be an object"},
        {R"({"methods": {"A": {"return": 5}}})", R"(methods.A: unknown rule "return")"},
        {R"({"methods": {"A": {"returns": [1]}}})",
         R"(methods.A: "returns" must be a text, a number, a boolean or null)"},
        {R"({"methods": {"A": {"missing": true, "returns": 1}}})",
         "methods.A: a missing method has no other rule"},
        {R"({"methods": {"A": {"replies": {}}}})", R"(methods.A: "replies" must be a list)"},
        {R"({"methods": {"A": {"replies": [{"method": "M"}]}}})",
         R"(methods.A.replies[0]: needs a text "object")"},
        {R"({"methods": {"A": {"replies": [{"object": "O", "method": "M", "frames": 0}]}}})",
         R"(methods.A.replies[0]: "frames" must be a whole number from 1)"},
        {R"({"taptap": {"user": {"objectId": "u"}}})", R"(taptap: a signed-in user needs a "token")"},
        {R"({"taptap": {"login": {"result": "maybe"}}})",
         R"(taptap.login: "result" must be "success", "cancel" or "fail")"},
        {R"({"taptap": {"login": {"result": "fail"}}})",
         R"(taptap.login: a failure needs a whole-number "code")"},
        {R"({"taptap": {"frames": -1}})", R"(taptap: "frames" must be a whole number from 0)"},
        // The good rule before the bad one is not applied either.
        {R"({"methods": {"A": {"returns": "a"}, "B": {"returns": {}}}})",
         R"(methods.B: "returns" must be a text, a number, a boolean or null)"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case keeps a message left by the case before from passing as
        // this one's.
        std::string error;
        EXPECT_FALSE(SimulatedActivity::Apply(json::parse(c.rules), &error)) << c.rules;
        EXPECT_EQ(error, c.error) << c.rules;
    }
    // The last case held a valid rule for "A" next to a broken one for "B". An empty answer shows
    // that rules are checked as a whole before they take effect.
    EXPECT_EQ(JavaBridge::Activity().Call<JavaString>("A"), std::nullopt);

    std::string error;
    // A file that cannot be parsed and one that cannot be read give different messages. The same
    // string serves both calls, so the second message must replace the first and not be added to
    // it.
    EXPECT_FALSE(SimulatedActivity::LoadFile(dir.Write("bad.json", "{not json"), &error));
    EXPECT_EQ(error, "the activity rule file " + (dir.path() / "bad.json").string() + " is not JSON");
    EXPECT_FALSE(SimulatedActivity::LoadFile((dir.path() / "none.json").string(), &error));
    EXPECT_EQ(error, "cannot read the activity rule file " + (dir.path() / "none.json").string());
}

}  // namespace
}  // namespace gh
