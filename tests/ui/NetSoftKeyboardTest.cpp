/*
 * Checks how an input request travels from OnKeyboard() through the on-screen keyboard to a label
 * and a callback. The tests play the user: they change the text of the current keyboard, finish or
 * cancel it, and run a frame, in which the component notices the end and delivers the cut text.
 * Requests that replace one another, a destroyed label and a callback that asks again cover the
 * states between two deliveries. The last test makes the same request from Lua.
 */
#include <gtest/gtest.h>

#include "bind/LuaState.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchScreenKeyboard.h"
#include "ui/NetSoftKeyboard.h"
#include "ui/ViewFixture.h"

namespace gh {
namespace {

class NetSoftKeyboardTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        input = SceneObject::Create("Input")->AddComponent<NetSoftKeyboard>();
        label = SceneObject::Create("Label", true)->AddComponent<Text>();
        label->SetText("before");
    }
    // Starts an input; the callback's texts go to `got`.
    void Ask(const std::string& content, int32_t length) {
        input->OnKeyboard(label, content, length,
                          NetSoftKeyboard::Results([this](std::string t) { got.push_back(t); }));
    }
    NetSoftKeyboard* input = nullptr;
    Text* label = nullptr;
    std::vector<std::string> got;
};

TEST_F(NetSoftKeyboardTest, TheTypedTextIsCutToTheLengthInUtf16Units) {
    struct Case {
        int32_t length;
        const char* typed;
        const char* kept;
    };
    // A negative length counts as 0, and an empty result is still delivered. "a😀b" is 1 + 2 + 1
    // units: a limit of 3 ends just after the emoji, while a limit of 2 would fall inside it, so
    // only "a" stays.
    const Case cases[] = {
        {6, "abcdefghij", "abcdef"},
        {20, "short", "short"},
        {0, "abc", ""},
        {-4, "abc", ""},
        {3, "中文字测试", "中文字"},
        // An emoji is two units: it is kept whole or left out, never split.
        {3, "a😀b", "a😀"},
        {2, "a😀b", "a"},
        {6, "", ""},
    };
    for (const Case& c : cases) {
        got.clear();
        Ask("start", c.length);
        TouchScreenKeyboard* k = TouchScreenKeyboard::current();
        ASSERT_NE(k, nullptr);
        // The starting text is shown whole even where the limit is 0; the cut is made on delivery.
        EXPECT_EQ(k->text(), "start");
        EXPECT_EQ(k->type(), TouchScreenKeyboard::Type::Default);
        k->SetText(c.typed);
        Frames(2);
        EXPECT_EQ(label->text(), "before") << "nothing is mirrored while the keyboard is open";
        EXPECT_TRUE(got.empty());
        k->Finish();
        Frames(1);
        EXPECT_EQ(label->text(), c.kept) << c.typed << " " << c.length;
        EXPECT_EQ(got, std::vector<std::string>{c.kept}) << c.typed << " " << c.length;
        EXPECT_FALSE(input->Waiting());
        // One more frame would reveal a second delivery of the same result.
        Frames(1);
        EXPECT_EQ(got.size(), 1u) << "delivered once";
        // The same label and component serve all cases, so the old text is put back for the next
        // check that nothing is mirrored.
        label->SetText("before");
    }
}

TEST_F(NetSoftKeyboardTest, ACancelledInputIsDeliveredLikeAConfirmedOne) {
    // The text at the moment of cancelling is what arrives, not the starting text.
    Ask("", 10);
    TouchScreenKeyboard::current()->SetText("half");
    TouchScreenKeyboard::current()->Cancel();
    Frames(1);
    EXPECT_EQ(got, std::vector<std::string>{"half"});
}

TEST_F(NetSoftKeyboardTest, ASecondRequestReplacesTheFirst) {
    Ask("one", 10);
    Text* other = SceneObject::Create("Other", true)->AddComponent<Text>();
    std::vector<std::string> second;
    // Only the latest request counts: its limit of 2 cuts "two" to "tw", and the first label and
    // callback get nothing.
    input->OnKeyboard(other, "two", 2, NetSoftKeyboard::Results([&](std::string t) { second.push_back(t); }));
    // Gives the component a frame in which it could wrongly take the cancelled first keyboard for
    // the end of the second request.
    Frames(1);
    EXPECT_TRUE(input->Waiting()) << "the first keyboard was cancelled, but it is no longer the one asked";
    TouchScreenKeyboard::current()->Finish();
    Frames(1);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(second, std::vector<std::string>{"tw"});
    EXPECT_EQ(other->text(), "tw");
    EXPECT_EQ(label->text(), "before");
}

TEST_F(NetSoftKeyboardTest, WithoutItsLabelTheInputWaitsUntilTheNextRequest) {
    Ask("x", 10);
    // With the label gone, the finished keyboard delivers nothing, not even to the callback, and
    // the request stays pending. A new request takes its place and works normally.
    Object::DestroyImmediate(label->gameObject());
    TouchScreenKeyboard::current()->Finish();
    Frames(2);
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(input->Waiting());
    // The old pointer dangles after the destruction, so it must be replaced before Ask() passes it
    // on again.
    label = SceneObject::Create("Label2", true)->AddComponent<Text>();
    Ask("y", 10);
    TouchScreenKeyboard::current()->Finish();
    Frames(1);
    EXPECT_EQ(got, std::vector<std::string>{"y"});
}

TEST_F(NetSoftKeyboardTest, ACallbackMayAskAgain) {
    int calls = 0;
    // Held in a named variable so that it can pass itself on. It captures by reference and so must
    // outlive the frames that call it; the counter stops it after one repeat.
    std::function<void(std::string)> again = [&](std::string t) {
        ++calls;
        if (calls == 1) input->OnKeyboard(label, t + "!", 10, NetSoftKeyboard::Results(again));
    };
    input->OnKeyboard(label, "hi", 10, NetSoftKeyboard::Results(again));
    TouchScreenKeyboard::current()->Finish();
    Frames(1);
    // Fails if the component clears its pending state after calling back, as that would wipe out
    // the request just made inside the callback.
    ASSERT_TRUE(input->Waiting()) << "the new request survives the delivery of the old one";
    EXPECT_EQ(TouchScreenKeyboard::current()->text(), "hi!");
    TouchScreenKeyboard::current()->Finish();
    Frames(1);
    EXPECT_EQ(calls, 2);
}

class NetSoftKeyboardScriptTest : public test::ViewTest {};

TEST_F(NetSoftKeyboardScriptTest, ScriptsPassAFunction) {
    StartGame();
    SceneObject::Create("Input")->AddComponent<NetSoftKeyboard>();
    SceneObject::Create("Label", true)->AddComponent<Text>();
    // Nothing is typed here: the starting text itself is cut to five units, so "typed text"
    // arrives as "typed".
    Run(R"(
        local kb = SceneObject.Find("Input"):GetComponent(NetSoftKeyboard)
        local label = SceneObject.Find("Label"):GetComponent(Text)
        kb:OnKeyboard(label, "typed text", 5, function(text) note("got " .. text) end))");
    TouchScreenKeyboard::current()->Finish();
    Frames(1);
    // Only the last entry is compared, so earlier notes don't matter.
    EXPECT_EQ(Journal().back(), "got typed");
}

}  // namespace
}  // namespace gh
