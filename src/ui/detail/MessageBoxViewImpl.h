/*
 * Runs a message box from opening to closing. The shorter Show forms lead into the six-argument
 * one, which opens the view, collapses its panel, starts the pop-in and hands the texts and
 * callbacks to Init. OK and Cancel pass their stored callback to Answer, which goes on to
 * DestroySelf, whose tween closes the view when it ends. m_destroy links these steps: DestroySelf
 * sets it, Init clears it, and the three button handlers ignore clicks while it is set.
 */
#pragma once
// The bodies of MessageBoxView, included by the two message-box classes' sources, each of which
// instantiates it for itself.
#include <stdexcept>

#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "ui/WindowMgr.h"
#include "ui/detail/MessageBoxView.h"

namespace gh::detail {

namespace messagebox {
constexpr float kTweenSeconds = 0.3f;

[[noreturn]] inline void Missing(const char* cls, const char* operation, const char* what) {
    throw std::runtime_error(std::string(cls) + "." + operation + ": " + what + " is missing");
}
}  // namespace messagebox

template <class Self>
Self* MessageBoxView<Self>::Show(const std::string& msg) {
    return Show(msg, kDefaultTitle, nullptr, nullptr, nullptr, nullptr);
}

template <class Self>
Self* MessageBoxView<Self>::Show(const std::string& msg, const std::string& title) {
    return Show(msg, title, nullptr, nullptr, nullptr, nullptr);
}

template <class Self>
Self* MessageBoxView<Self>::Show(const std::string& msg, OnBtnClick surecall) {
    return Show(msg, kDefaultTitle, std::move(surecall), nullptr, nullptr, nullptr);
}

template <class Self>
Self* MessageBoxView<Self>::Show(const std::string& msg, const std::string& title, OnBtnClick surecall) {
    return Show(msg, title, std::move(surecall), nullptr, nullptr, nullptr);
}

template <class Self>
Self* MessageBoxView<Self>::Show(const std::string& message, const std::string& title, OnBtnClick surecall,
                                 OnBtnClick cancelcall) {
    return Show(message, title, std::move(surecall), std::move(cancelcall), nullptr, nullptr);
}

template <class Self>
Self* MessageBoxView<Self>::Show(const std::string& msg, OnBtnClick surecall, OnBtnClick cancelcall,
                                 LuaPtr<LuaFunction> start) {
    return Show(msg, kDefaultTitle, std::move(surecall), std::move(cancelcall), nullptr, std::move(start));
}

template <class Self>
Self* MessageBoxView<Self>::Show(const std::string& msg, OnBtnClick surecall, OnBtnClick cancelcall,
                                 OnToggleSet togglerSetter) {
    return Show(msg, kDefaultTitle, std::move(surecall), std::move(cancelcall), std::move(togglerSetter),
                nullptr);
}

template <class Self>
Self* MessageBoxView<Self>::Show(const std::string& message, const std::string& title, OnBtnClick surecall,
                                 OnBtnClick cancelcall, OnToggleSet togglerSetter,
                                 LuaPtr<LuaFunction> start) {
    const char* cls = Self::StaticType().name;
    UIViewBehaviour* view = WindowMgr::Instance()->CreateUIByName(Self::kTemplate, false);
    // A script closed the view while it opened: nothing is left to fill.
    if (!view) return nullptr;
    Self* dialog = view->template As<Self>();
    if (!dialog)
        throw std::runtime_error(std::string(cls) + ".Show: the view " + Self::kTemplate + " is not a " +
                                 cls);
    Transform* panel = dialog->transform()->Find("MainPanel");
    if (!panel) messagebox::Missing(cls, "Show", "the child MainPanel");
    dialog->m_MainPanel = panel;
    panel->SetLocalScale({0, 0, 0});

    // The completion holds the start hook and the dialog until it runs; it does not run once the panel
    // is gone.
    Ref<Self> box(dialog);
    Tweens::Scale(panel, 1.0f, messagebox::kTweenSeconds)
        ->SetEase(Ease::OutBack)
        ->OnComplete([box, start = std::move(start)] {
            // The script function can die during the 0.3 s, so it is tested when the tween ends,
            // not when it is stored. The button is looked up just as late, and the hook gets null
            // when the dialog or its button is gone.
            if (!start || !start->IsAlive()) return;
            Self* d = box.Get();
            Button* sure = d ? d->SureButton.Get() : nullptr;
            start->Call(sure ? sure->transform() : nullptr);
        });

    // Runs after the tween is started, so an error from Init reaches the caller with the view open
    // and the pop-in under way.
    dialog->Init(message, title, std::move(surecall), std::move(cancelcall), std::move(togglerSetter));
    return dialog;
}

template <class Self>
void MessageBoxView<Self>::Init(const std::string& _context, const std::string& _title, OnBtnClick surecall,
                                OnBtnClick cancelcall, OnToggleSet doSetter) {
    const char* cls = Self::StaticType().name;
    // Checked first, so a box that cannot be filled is left as it was.
    if (!_context.empty() && !Context) messagebox::Missing(cls, "Init", "Context");
    // This button and the toggle are required even without their callbacks, because they then have
    // to be hidden.
    if (!CancelButton) messagebox::Missing(cls, "Init", "CancelButton");
    if (!Toggle_NotShow) messagebox::Missing(cls, "Init", "Toggle_NotShow");

    if (!_context.empty()) Context->SetText(_context);
    if (Title && !_title.empty()) Title->SetText(_title);
    // All three are overwritten, so an argument left out clears the callback of an earlier Init.
    // The visibility below must test the members, since the parameters have been moved from.
    m_SureCall = std::move(surecall);
    m_CancelCall = std::move(cancelcall);
    m_doSetter = std::move(doSetter);
    CancelButton->gameObject()->SetActive(static_cast<bool>(m_CancelCall));
    Toggle_NotShow->gameObject()->SetActive(static_cast<bool>(m_doSetter));
    m_destroy = false;
}

template <class Self>
void MessageBoxView<Self>::Answer(const OnBtnClick& call) {
    // The callback may close and destroy this view; the Ref then tests false and no member is
    // touched afterwards.
    Ref<UIViewBehaviour> self(this);
    // A copy: the callback may replace the box's callbacks (Init) while it runs.
    if (OnBtnClick run = call) run();
    // Reached with an empty callback too, and after a callback that refilled the box with Init, so
    // the box closes in both cases.
    if (self) DestroySelf();
}

template <class Self>
void MessageBoxView<Self>::OnClickSureBtn() {
    if (!m_destroy) Answer(m_SureCall);
}

template <class Self>
void MessageBoxView<Self>::OnClickCancelBtn() {
    if (!m_destroy) Answer(m_CancelCall);
}

template <class Self>
void MessageBoxView<Self>::OnClickCloseBtn() {
    if (!m_destroy) DestroySelf();
}

template <class Self>
void MessageBoxView<Self>::OnToggleValueChange() {
    // Returns before the toggle is looked at, so without a callback a missing toggle is no error.
    // m_destroy is not consulted, so a change during the shrink is still reported.
    if (!m_doSetter) return;
    gh::Toggle* toggle = Toggle_NotShow.Get();
    if (!toggle) messagebox::Missing(Self::StaticType().name, "OnToggleValueChange", "Toggle_NotShow");
    OnToggleSet run = m_doSetter;
    run(toggle->isOn());
}

template <class Self>
void MessageBoxView<Self>::DestroySelf() {
    GuideStart.Reset();
    // Set before the tween starts, so a second click while the panel shrinks cannot run a callback
    // or start another tween.
    m_destroy = true;
    Transform* panel = m_MainPanel.Get();
    // Empty when the view was opened without Show, so the child is looked up here.
    if (!panel) {
        panel = transform()->Find("MainPanel");
        m_MainPanel = panel;
    }
    // A box that was never popped in and has no panel to shrink closes at once.
    if (!panel) {
        DoClose();
        return;
    }
    // Other code can destroy the view while the panel shrinks; the completion then finds the Ref
    // empty and does nothing.
    Ref<UIViewBehaviour> self(this);
    Tweens::Scale(panel, 0.0f, messagebox::kTweenSeconds)->SetEase(Ease::InBack)->OnComplete([self] {
        if (self) self->DoClose();
    });
}

}  // namespace gh::detail
