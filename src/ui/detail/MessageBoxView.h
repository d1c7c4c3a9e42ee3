#pragma once
#include <string>

#include "bind/LuaCallback.h"
#include "bind/LuaRef.h"
#include "engine/object/Ref.h"
#include "ui/UIViewBehaviour.h"

namespace gh {

class Button;
class Text;
class Toggle;
class Transform;

namespace detail {

// The behaviour shared by the two message-box classes, UIMessageBox and UIMessageBoxSystem. Each
// derives from this with itself as `Self`, which gives it its own callback types (a callback object
// made for one class does not fit the other's members) and its own view template (Self::kTemplate).
// The type seen by the engine and the scripts is Self, deriving from UIViewBehaviour.
//
// Opening (Show) pops the part "MainPanel" in from scale 0 over 0.3 s (back-out); an answer runs its
// callback while the box is still fully open, then shrinks the panel away over 0.3 s (back-in) and the
// view closes itself through the window manager. While it shrinks the buttons do nothing.
template <class Self>
class MessageBoxView : public UIViewBehaviour {
    struct BtnTag;
    struct ToggleTag;

public:
    // OK, Cancel: no arguments. The toggle: its new state.
    using OnBtnClick = LuaCallback<void(), BtnTag>;
    using OnToggleSet = LuaCallback<void(bool), ToggleTag>;

    // The title of every Show form without one.
    static constexpr const char* kDefaultTitle = "友情提示";

    // The OK button; its transform is what the start hook receives.
    Ref<Button> SureButton;
    // Shown only when a cancel callback is given.
    Ref<Button> CancelButton;
    // A slot for scripts: never called; dropped when the box starts closing.
    LuaPtr<LuaFunction> GuideStart;
    Ref<Text> Context;
    // May be absent.
    Ref<Text> Title;
    // Shown only when a toggle callback is given.
    Ref<gh::Toggle> Toggle_NotShow;

    template <class B>
    static void Reflect(B& t) {
        t.Field("SureButton", Own(&MessageBoxView::SureButton))
            .Field("CancelButton", Own(&MessageBoxView::CancelButton))
            .Field("Context", Own(&MessageBoxView::Context))
            .Field("Title", Own(&MessageBoxView::Title))
            .Field("Toggle_NotShow", Own(&MessageBoxView::Toggle_NotShow))
            .Method("OnClickSureBtn", &MessageBoxView::OnClickSureBtn)
            .Method("OnClickCancelBtn", &MessageBoxView::OnClickCancelBtn)
            .Method("OnClickCloseBtn", &MessageBoxView::OnClickCloseBtn)
            .Method("OnToggleValueChange", &MessageBoxView::OnToggleValueChange)
            .Method("DestroySelf", &MessageBoxView::DestroySelf);
    }

    // The Show forms. Each opens a new box (never a single instance), pops it in, fills it (Init)
    // and returns it. A view of the template that is not a Self, or has no child "MainPanel", is a
    // std::runtime_error; the view then stays open as the window manager opened it.
    static Self* Show(const std::string& msg);
    static Self* Show(const std::string& msg, const std::string& title);
    static Self* Show(const std::string& msg, OnBtnClick surecall);
    static Self* Show(const std::string& msg, const std::string& title, OnBtnClick surecall);
    static Self* Show(const std::string& message, const std::string& title, OnBtnClick surecall,
                      OnBtnClick cancelcall);
    static Self* Show(const std::string& msg, OnBtnClick surecall, OnBtnClick cancelcall,
                      LuaPtr<LuaFunction> start = nullptr);
    static Self* Show(const std::string& msg, OnBtnClick surecall, OnBtnClick cancelcall,
                      OnToggleSet togglerSetter);
    // The full form: `start`, when given, is called with the OK button's transform once the pop-in
    // has finished.
    static Self* Show(const std::string& message, const std::string& title, OnBtnClick surecall,
                      OnBtnClick cancelcall, OnToggleSet togglerSetter, LuaPtr<LuaFunction> start);

    // Fills the box: a non-empty text and title replace the template's; the callbacks are stored;
    // Cancel and the toggle show exactly when their callback is given; the buttons answer again.
    // A missing CancelButton or Toggle_NotShow, or a missing Context with a text to show, is a
    // std::runtime_error and changes nothing.
    void Init(const std::string& _context = "", const std::string& _title = "", OnBtnClick surecall = {},
              OnBtnClick cancelcall = {}, OnToggleSet doSetter = {});

    // The answers, bound to the template's buttons and toggle. A callback's error reaches the caller
    // and leaves the box open.
    void OnClickSureBtn();
    void OnClickCancelBtn();
    // Closes without a callback.
    void OnClickCloseBtn();
    // Tells the toggle callback the toggle's state; the box stays open.
    void OnToggleValueChange();
    // Starts closing: shrinks "MainPanel" away, then closes the view.
    void DestroySelf();

    // True from DestroySelf until the next Init.
    bool IsClosing() const { return m_destroy; }
    Transform* MainPanel() const { return m_MainPanel.Get(); }

    // Takes the "Start" relay away from the script.
    void Start() override {}

private:
    template <class M>
    static M Self::*Own(M MessageBoxView::*m) {
        return static_cast<M Self::*>(m);
    }
    // Runs an answer's callback, then starts closing unless the callback closed the view itself.
    void Answer(const OnBtnClick& call);

    OnToggleSet m_doSetter;
    OnBtnClick m_SureCall;
    OnBtnClick m_CancelCall;
    bool m_destroy = false;
    Ref<Transform> m_MainPanel;
};

}  // namespace detail
}  // namespace gh
