#pragma once
// Publishing of a message-box class (UIMessageBox, UIMessageBoxSystem) under its own name.
#include <string>

#include "bind/LuaState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "ui/detail/MessageBoxView.h"

namespace gh::detail {

template <class Box>
void PublishMessageBox(LuaState& lua) {
    using Btn = typename Box::OnBtnClick;
    using Tgl = typename Box::OnToggleSet;
    using Fn = LuaPtr<LuaFunction>;
    using S = const std::string&;
    lua.template Class<Box>(Box::StaticType().name)
        // Box.OnBtnClick(func [, self]), Box.OnToggleSet(func [, self]): callbacks of this class only.
        .template Callback<Btn>("OnBtnClick")
        .template Callback<Tgl>("OnToggleSet")
        // Box.Show(...): by the number of arguments, then the first form that fits, in this order. A
        // callback slot takes nil or a callback object of this class, a start slot nil or a function,
        // a text slot a string or nil; only the six-argument form wraps plain functions.
        .Static(
            "Show", [](S msg) { return Box::Show(msg); },
            [](S msg, S title) { return Box::Show(msg, title); },
            [](S msg, Btn sure) { return Box::Show(msg, std::move(sure)); },
            [](S msg, Btn sure, Btn cancel) {
                return Box::Show(msg, std::move(sure), std::move(cancel), Fn());
            },
            [](S msg, S title, Btn sure) { return Box::Show(msg, title, std::move(sure)); },
            [](S msg, Btn sure, Btn cancel, Fn start) {
                return Box::Show(msg, std::move(sure), std::move(cancel), std::move(start));
            },
            [](S msg, Btn sure, Btn cancel, Tgl toggle) {
                return Box::Show(msg, std::move(sure), std::move(cancel), std::move(toggle));
            },
            [](S msg, S title, Btn sure, Btn cancel) {
                return Box::Show(msg, title, std::move(sure), std::move(cancel));
            },
            [](S msg, S title, Btn sure, Btn cancel, Tgl toggle, Fn start) {
                return Box::Show(msg, title, std::move(sure), std::move(cancel), std::move(toggle),
                                 std::move(start));
            })
        // box:Init([context [, title [, surecall [, cancelcall [, doSetter]]]]])
        .Method("Init", WithDefaults(&Box::Init, std::string(), std::string(), Btn(), Btn(), Tgl()))
        .Method("OnClickSureBtn", &Box::OnClickSureBtn)
        .Method("OnClickCancelBtn", &Box::OnClickCancelBtn)
        .Method("OnClickCloseBtn", &Box::OnClickCloseBtn)
        .Method("OnToggleValueChange", &Box::OnToggleValueChange)
        .Method("DestroySelf", &Box::DestroySelf)
        // The template references SureButton, CancelButton, Context, Title, Toggle_NotShow and the
        // script's slot (read/write).
        .Fields()
        .Field("GuideStart", &Box::GuideStart);
}

}  // namespace gh::detail
