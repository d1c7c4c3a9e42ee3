/*
 * Opens a toast view through the window manager, writes its text and lets it rise; the end of the
 * rise, or a timer of the same length when there is no panel, closes the view through DoClose.
 */
#include "ui/UISimpleMsg.h"

#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "ui/WindowMgr.h"

namespace gh {

UISimpleMsg* UISimpleMsg::Show(const std::string& msg) {
    // Passing false skips the lookup of an open view, so a second Show during the first makes a
    // second toast.
    UIViewBehaviour* view = WindowMgr::Instance()->CreateUIByName(kTemplate, false);
    if (!view) return nullptr;
    auto* toast = view->As<UISimpleMsg>();
    if (!toast) throw std::runtime_error("UISimpleMsg.Show: the view UISimpleMsg is not a UISimpleMsg");
    toast->Init(msg);
    return toast;
}

void UISimpleMsg::Init(const std::string& msg) {
    Text* text = TextMsgShow.Get();
    if (!text) throw std::runtime_error("UISimpleMsg.Init: TextMsgShow is missing");
    text->SetText(msg);
}

void UISimpleMsg::Start() {
    // The callbacks below fire 2 s later, when the view may already be destroyed; the Ref then
    // tests false and the close is skipped.
    Ref<UIViewBehaviour> self(this);
    Transform* panel = MainPanel.Get();
    if (!panel) {
        // Still gone after the rise's time: a toast must never stay on screen.
        Log::Error("UISimpleMsg " + GetName() + ": MainPanel is missing");
        Invoke(
            [self] {
                if (self) self->DoClose();
            },
            kRiseSeconds);
        return;
    }
    Tweens::LocalMoveY(panel, kRiseY, kRiseSeconds)->OnComplete([self] {
        if (self) self->DoClose();
    });
}

}  // namespace gh
