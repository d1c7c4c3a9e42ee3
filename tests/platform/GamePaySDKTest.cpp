/*
 * Runs Lua snippets that call GamePaySDK and GameUtils members and checks the calls that
 * JavaBridge records for the Android activity. What a script passes to note() lands in the
 * journal, and that is how results and errors caught by pcall get back to the C++ side. A call
 * refused before the bridge shows as an empty Calls() together with an error text in the journal.
 * Both records add up over a test, so the table-driven tests clear what they count before each
 * row.
 */
#include <gtest/gtest.h>

#include "bind/LuaException.h"
#include "bind/LuaState.h"
#include "engine/android/JavaBridge.h"
#include "platform/AndroidClass.h"
#include "platform/GamePaySDK.h"
#include "platform/PlatformFixture.h"

namespace gh::test {
namespace {

using GamePaySDKTest = PlatformTest;

// The separator depends on whether anything was written yet. That works because an empty string
// argument is described by its two quotes, so it still leaves text behind. No arguments at all
// give "".
std::string Describe(const std::vector<JavaValue>& args) {
    std::string out;
    for (const JavaValue& v : args) out += (out.empty() ? "" : ", ") + v.Describe();
    return out;
}

// Every activity method of the contract, called the way a script calls the member that makes it.
TEST_F(GamePaySDKTest, EachMemberCallsItsActivityMethodWithItsArgumentsInOrder) {
    // The timestamp crosses as decimal text, so 4294967295, too large for a signed 32-bit Java
    // int, arrives whole. KuaiShou(5) fills the omitted second argument with "", while an explicit
    // nil arrives as null. Its key is cut towards zero, so 5.9 becomes 5.
    struct Case {
        const char* script;
        // Not always the name the script uses: GoToApp and GoToALiWebApp both end in LoadInnerApp,
        // GoToALiApp in AliPay and GoToWebApp in LoadWebApp.
        const char* method;
        JavaType returns;
        // The argument list in the notation of Describe(), also expected between the parentheses
        // of the activity's log line.
        const char* args;
    } cases[] = {
        {R"(GamePaySDK.WXStartPay("p1", "w2", "o3", 4294967295, "s5"))", "WXStartPay", JavaType::Void,
         R"("p1", "w2", "o3", "4294967295", "s5")"},
        {R"(GamePaySDK.WXStartPay("", "", "", 0, ""))", "WXStartPay", JavaType::Void,
         R"("", "", "", "0", "")"},
        {R"(GamePaySDK.WXLogin("snsapi_userinfo", "st"))", "WXLogin", JavaType::Void,
         R"("snsapi_userinfo", "st")"},
        {R"(GamePaySDK.WXLogin(nil, ""))", "WXLogin", JavaType::Void, R"(null, "")"},
        {"GamePaySDK.PhoneLogin()", "PhoneLogin", JavaType::Void, ""},
        {R"(GamePaySDK.WXShareImg("open", "/sdcard/a.png", "1"))", "WXShareImg", JavaType::Void,
         R"("open", "/sdcard/a.png", "1")"},
        {R"(GamePaySDK.WXShareWeb("open", "标题", "desc", "https://x.example/a?b=1", "0"))", "WXShareWeb",
         JavaType::Void, R"("open", "标题", "desc", "https://x.example/a?b=1", "0")"},
        {R"(GamePaySDK.AliAuth("apiname=auth"))", "AliAuth", JavaType::Void, R"("apiname=auth")"},
        {R"(GamePaySDK.AliPay("order=1"))", "AliPay", JavaType::Void, R"("order=1")"},
        {"GamePaySDK.KuaiShou(5)", "KuaiShou", JavaType::Void, R"(Integer(5), "")"},
        {R"(GamePaySDK.KuaiShou(5.9, nil))", "KuaiShou", JavaType::Void, "Integer(5), null"},
        {R"(GamePaySDK.BaiDu(7, "v"))", "BaiDu", JavaType::Void, R"(Integer(7), "v")"},
        {R"(GamePaySDK.DouYin(-1, "x"))", "DouYin", JavaType::Void, R"(Integer(-1), "x")"},
        {"GamePaySDK.OneKeyLogin()", "OneKeyLogin", JavaType::Void, ""},
        {"GamePaySDK.OneKeyLoginInit()", "OneKeyLoginInit", JavaType::Void, ""},
        {"GamePaySDK.OneKeyLoginClear()", "OneKeyLoginClear", JavaType::Void, ""},
        {"GamePaySDK.OneKeyLoginQuit()", "OneKeyLoginQuit", JavaType::Void, ""},
        {"GameUtils.GetChannelInfo()", "GetChannelInfo", JavaType::String, ""},
        {"GameUtils.GetOperators()", "GetOperators", JavaType::String, ""},
        {R"(GameUtils.RequestPermission("android.permission.CAMERA", "相机", 3))", "RequestPermission",
         JavaType::Integer, R"("android.permission.CAMERA", "相机", Integer(3))"},
        {R"(GameUtils.CopyTextToClipboard("copied"))", "CopyTextToClipboard", JavaType::Void, R"("copied")"},
        {"GameUtils.GetTextFromClipboard()", "GetTextFromClipboard", JavaType::String, ""},
        {R"(GameUtils.GoToApp("app://1"))", "LoadInnerApp", JavaType::Void, R"("app://1")"},
        {R"(GameUtils.GoToALiWebApp("alipays://2"))", "LoadInnerApp", JavaType::Void, R"("alipays://2")"},
        {R"(GameUtils.GoToALiApp("alipays://3"))", "AliPay", JavaType::Void, R"("alipays://3")"},
        {R"(GameUtils.GoToWebApp("https://4.example"))", "LoadWebApp", JavaType::Void,
         R"("https://4.example")"},
    };
    StartGame();
    for (const Case& c : cases) {
        // Calls and log lines of the previous row must go first: exactly one call is expected per
        // row, and some rows share a method name.
        JavaBridge::ClearCalls();
        log.Clear();
        Run(c.script);
        // The activity logs each call with its boxed arguments.
        EXPECT_TRUE(log.Contains(LogLevel::Info, std::string("activity: ") + c.method + "(" + c.args + ")"))
            << c.script;
        ASSERT_EQ(JavaBridge::Calls().size(), 1u) << c.script;
        const JavaCall& call = JavaBridge::Calls()[0];
        // The call has to go to the activity object itself, not merely to some object with a
        // method of that name.
        EXPECT_EQ(call.objectId, JavaBridge::Activity().Id()) << c.script;
        EXPECT_EQ(call.method, c.method) << c.script;
        // Three getters ask for a String and RequestPermission for an Integer; the other rows
        // expect Void.
        EXPECT_EQ(call.returnType, c.returns) << c.script;
        EXPECT_EQ(Describe(call.args), c.args) << c.script;
    }
    // One lookup of the engine's entry class in the whole process, however many calls follow.
    EXPECT_EQ(JavaBridge::ClassLookups(JavaBridge::kEntryClass), 1);
    // The activity AndroidClass hands out is the same object the bridge holds.
    EXPECT_EQ(AndroidClass::HostActivity(), JavaBridge::Activity());
}

TEST_F(GamePaySDKTest, ThirtyTwoBitParametersAreCheckedNotSaturated) {
    // The two ends of the timestamp range behave differently. 4294967295.9 passes and loses its
    // fraction, but -0.5 is refused although cutting it would give 0. The string "12" is refused
    // too, with no conversion to a number. The signed keys accept -2147483648 and refuse
    // 2147483648, one past the top.
    struct Case {
        const char* script;
        // Looked for as a part of the message. The 0/0 rows stop before the value, since the
        // printed form of a NaN differs between platforms.
        const char* error;  // null: the call is made with `args`
        // Keeps its default in rows that expect an error, where it is not read.
        const char* args = "";
    } cases[] = {
        {R"(GamePaySDK.WXStartPay("p", "w", "o", 4294967295.9, "s"))", nullptr,
         R"("p", "w", "o", "4294967295", "s")"},
        {R"(GamePaySDK.WXStartPay("p", "w", "o", -1, "s"))",
         "GamePaySDK.WXStartPay: timeStamp must be a number in 0 .. 4294967295 (got -1)"},
        {R"(GamePaySDK.WXStartPay("p", "w", "o", -0.5, "s"))",
         "GamePaySDK.WXStartPay: timeStamp must be a number in 0 .. 4294967295 (got -0.5)"},
        {R"(GamePaySDK.WXStartPay("p", "w", "o", 4294967296, "s"))",
         "GamePaySDK.WXStartPay: timeStamp must be a number in 0 .. 4294967295 (got 4294967296)"},
        {R"(GamePaySDK.WXStartPay("p", "w", "o", 0/0, "s"))",
         "GamePaySDK.WXStartPay: timeStamp must be a number in 0 .. 4294967295 (got "},
        {R"(GamePaySDK.WXStartPay("p", "w", "o", 1/0, "s"))",
         "GamePaySDK.WXStartPay: timeStamp must be a number in 0 .. 4294967295 (got inf)"},
        {R"(GamePaySDK.WXStartPay("p", "w", "o", "12", "s"))",
         "GamePaySDK.WXStartPay: timeStamp must be a number in 0 .. 4294967295 (got a string)"},
        {R"(GamePaySDK.WXStartPay("p", "w", "o", nil, "s"))",
         "GamePaySDK.WXStartPay: timeStamp must be a number in 0 .. 4294967295 (got nil)"},
        {"GamePaySDK.KuaiShou(-2147483648)", nullptr, R"(Integer(-2147483648), "")"},
        {"GamePaySDK.KuaiShou(2147483648)",
         "GamePaySDK.KuaiShou: key must be a number in -2147483648 .. 2147483647 (got 2147483648)"},
        {"GamePaySDK.BaiDu(-2147483649)",
         "GamePaySDK.BaiDu: key must be a number in -2147483648 .. 2147483647 (got -2147483649)"},
        {"GamePaySDK.DouYin(0/0)", "GamePaySDK.DouYin: key must be a number in -2147483648 .. 2147483647"},
        {R"(GameUtils.RequestPermission("p", "w", 1e10))",
         "GameUtils.RequestPermission: requestCode must be a number in -2147483648 .. 2147483647 (got "
         "10000000000)"},
    };
    StartGame();
    for (const Case& c : cases) {
        JavaBridge::ClearCalls();
        ClearJournal();
        // pcall turns a raised error into a journal line, so one refused row does not end the
        // loop. When the call succeeds err is nil and the line reads "nil", which the success
        // branch does not look at.
        Run(std::string("local ok, err = pcall(function() ") + c.script + " end) note(tostring(err))");
        if (!c.error) {
            ASSERT_EQ(JavaBridge::Calls().size(), 1u) << c.script;
            EXPECT_EQ(Describe(JavaBridge::Calls()[0].args), c.args) << c.script;
            // Accepted rows end here; the checks below are for refusals alone.
            continue;
        }
        EXPECT_TRUE(JavaBridge::Calls().empty()) << c.script << ": nothing reaches the activity";
        ASSERT_EQ(Journal().size(), 1u);
        // A search rather than a comparison, because the journal line may hold more than the
        // expected part, as it does for 0/0.
        EXPECT_NE(Journal()[0].find(c.error), std::string::npos) << c.script << ": " << Journal()[0];
    }
}

// The store members must still exist, since calling a missing one would raise a Lua error. They
// reach no activity method, the payment count is 0, and neither the init call nor the product
// request sets its flag.
TEST_F(GamePaySDKTest, StoreMembersDoNothing) {
    StartGame();
    Run(R"(
        GamePaySDK.IStoreDestroy()
        GamePaySDK.InitIStorePay()
        GamePaySDK.CheckIStoreHasLostOrders()
        GamePaySDK.FinishIStoreTransaction("t1")
        GamePaySDK.RequestIStoreProducts("data")
        GamePaySDK.IStoreBuyProduct("gem")
        note(tostring(GamePaySDK.GetIStorePaymentCount()))
    )");
    EXPECT_TRUE(JavaBridge::Calls().empty());
    EXPECT_EQ(Journal(), std::vector<std::string>{"0"});
    EXPECT_FALSE(GamePaySDK::ApplePayInit);
    EXPECT_FALSE(GamePaySDK::GetAppleProducts);
}

TEST_F(GamePaySDKTest, FlagsAreReadWriteFieldsOfTheTable) {
    StartGame();
    // The flags are static members, so they outlive a single test. The first line expects both to
    // be false before this script writes one.
    Run(R"(note(tostring(GamePaySDK.ApplePayInit) .. " " .. tostring(GamePaySDK.GetAppleProducts))
           GamePaySDK.ApplePayInit = true)");
    EXPECT_TRUE(GamePaySDK::ApplePayInit);
    // The opposite direction: a value written in C++ after the table exists must be seen by the
    // next script, so the table cannot hold a copy of its own.
    GamePaySDK::GetAppleProducts = true;
    Run("note(tostring(GamePaySDK.GetAppleProducts))");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"false false", "true"}));
}

TEST_F(GamePaySDKTest, FailuresReachTheCallingScript) {
    StartGame();
    // Makes the bridge fail this one method, standing for an error raised on the Java side. The
    // first pcall below must return false with that text in its message.
    JavaBridge::SetFailure("WXLogin", "java.lang.NoSuchMethodError: no method WXLogin");
    Run(R"(
        local ok, err = pcall(GamePaySDK.WXLogin, "a", "b")
        note(tostring(ok) .. " " .. tostring(err))
        ok, err = pcall(GamePaySDK.WXLogin, 1, 2)
        note(tostring(ok) .. " " .. tostring(err))
    )");
    std::vector<std::string> j = Journal();
    ASSERT_EQ(j.size(), 2u);
    EXPECT_NE(j[0].find("false"), std::string::npos);
    EXPECT_NE(j[0].find("java.lang.NoSuchMethodError: no method WXLogin"), std::string::npos) << j[0];
    // The second pcall passes numbers where strings are expected. Lua often converts between the
    // two, but here the binding refuses the arguments before any Java call, so the planted failure
    // plays no part in this message.
    EXPECT_NE(j[1].find("invalid arguments to method: GamePaySDK.WXLogin"), std::string::npos) << j[1];
    // The failing call was made; the refused one never reached the activity.
    EXPECT_EQ(JavaBridge::Calls().size(), 1u);
}

}  // namespace
}  // namespace gh::test
