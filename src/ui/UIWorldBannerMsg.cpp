#include "ui/UIWorldBannerMsg.h"

#include <stdexcept>

#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "ui/WindowMgr.h"

namespace gh {

RoutineHandle UIWorldBannerMsg::PendingRoutine::Start(Behaviour* owner) {
    if (!Object::IsLive(owner) || routine.IsEmpty()) return {};
    return owner->StartRoutine(std::move(routine));
}

void UIWorldBannerMsg::AddMsg(const std::string& msg) {
    UIWorldBannerMsg* banner = m_BannerMsg.Get();
    if (banner) {
        banner->gameObject()->SetActive(true);
    } else {
        UIViewBehaviour* view = WindowMgr::Instance()->CreateUIByName(kTemplate, true);
        if (!view) return;
        banner = view->As<UIWorldBannerMsg>();
        if (!banner)
            throw std::runtime_error(
                "UIWorldBannerMsg.AddMsg: the view UIWorldBannerMsg is not a UIWorldBannerMsg");
        Transform* t = banner->transform()->Find(kTextPath);
        Text* text = t ? t->gameObject()->GetComponent<Text>() : nullptr;
        if (!text)
            throw std::runtime_error(std::string("UIWorldBannerMsg.AddMsg: the text ") + kTextPath +
                                     " is missing");
        // Texts queued for a banner that is gone are dropped with it, and so is its routine: a banner
        // destroyed while scrolling must not keep the next text from scrolling.
        m_MsgQueue = std::make_unique<std::deque<std::string>>();
        isScrolling = false;
        m_BannerMsg = banner;
        m_TxtMsg = text;
    }
    m_MsgQueue->push_back(msg);
    if (!isScrolling) banner->StartRoutine(Scrolling());
}

void UIWorldBannerMsg::SetBannerSpeed(float speed, float duration) {
    if (!(speed > 0))
        throw std::invalid_argument("UIWorldBannerMsg.SetBannerSpeed: the speed must be above 0");
    m_speed = speed;
}

void UIWorldBannerMsg::ClearMsg() {
    if (m_MsgQueue) m_MsgQueue->clear();
}

Routine UIWorldBannerMsg::Scrolling() {
    // Clears the flag however the routine ends: when its banner is deactivated or destroyed under it,
    // the next AddMsg must start a new one.
    struct Running {
        bool set = false;
        ~Running() {
            if (set) isScrolling = false;
        }
    } running;

    for (;;) {
        Text* text = m_TxtMsg.Get();
        if (!m_MsgQueue || m_MsgQueue->empty() || !text) {
            isScrolling = false;
            running.set = false;
            if (UIWorldBannerMsg* banner = m_BannerMsg.Get()) banner->gameObject()->SetActive(false);
            co_return;
        }
        const int32_t passes = m_loop;
        const float speed = m_speed;
        text->SetText(m_MsgQueue->front());
        m_MsgQueue->pop_front();
        const float distance = text->preferredWidth() + (kStartX - kLeftX);
        const float duration = distance / speed;
        const Vector3 at = text->transform()->localPosition();
        isScrolling = true;
        running.set = true;

        for (int32_t pass = 0; pass < passes; ++pass) {
            // The text may go with its banner during a pass.
            Text* t = m_TxtMsg.Get();
            if (!t) break;
            t->transform()->SetLocalPosition({kStartX, at.y, at.z});
            Tweens::LocalMoveX(t->transform(), -distance, duration)->SetEase(Ease::Linear);
            co_await WaitForSeconds(duration);
        }
        co_await NextFrame{};
    }
}

}  // namespace gh
