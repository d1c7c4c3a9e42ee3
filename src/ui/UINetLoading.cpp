/*
 * Keeps one overlay open while replies are awaited. StartLoading reuses the current overlay or
 * opens one, registers its waiter under each awaited id and starts the time-out. A reply, the
 * time-out and EndLoading all meet in _EndLoading, which unregisters the waiter and closes the
 * view. Unregistering walks the id list stored at registration, so the two must stay in step.
 */
#include "ui/UINetLoading.h"

#include <stdexcept>

#include "core/Yielders.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "ui/WindowMgr.h"

namespace gh {

const NetPacketCenter::PacketAction& UINetLoading::Waiter() {
    // Built once and kept, because unregistering needs the same object that was registered. The
    // captured Ref reads empty once the overlay is destroyed.
    if (!m_waiter) {
        Ref<UINetLoading> self(this);
        m_waiter = NetPacketCenter::PacketAction(
            std::function<void(const PacketInfo&)>([self](const PacketInfo& msg) {
                // A waiter of an overlay that is gone does nothing.
                if (UINetLoading* v = self.Get()) v->OnServerProto(msg);
            }));
    }
    return m_waiter;
}

void UINetLoading::StartLoading(float timeout, std::shared_ptr<const std::vector<int32_t>> protos) {
    UINetLoading* view = m_loadingNow.Get();
    if (view && !view->m_ended && Object::IsLive(view->gameObject())) {
        // Clears the earlier wait while m_protoListenTo still holds its ids; once the list is
        // replaced below, they could no longer be unregistered.
        view->ClearData();
    } else {
        UIViewBehaviour* opened = WindowMgr::Instance()->CreateUIByName("UINetLoading", true);
        view = opened ? opened->As<UINetLoading>() : nullptr;
        if (!view)
            throw std::runtime_error(
                "UINetLoading.StartLoading: the view UINetLoading is not a UINetLoading");
        m_loadingNow = view;
    }
    if (protos)
        for (int32_t id : *protos) NetPacketCenter::RegisterRequest(id, view->Waiter());
    view->m_protoListenTo = std::move(protos);
    view->m_timeOut = timeout;
    if (view->m_timeOut > 0) view->StartRoutine(view->CheckTimeOut());
}

void UINetLoading::StartLoading(const std::vector<int32_t>& protos) {
    StartLoading(0, std::make_shared<const std::vector<int32_t>>(protos));
}

void UINetLoading::StartLoading(float timeout) {
    StartLoading(timeout, nullptr);
}

void UINetLoading::StartLoading() {
    // The list gets one element of value 0, not the two values 1 and 0.
    StartLoading(0, std::make_shared<const std::vector<int32_t>>(1, 0));
}

void UINetLoading::EndLoading() {
    if (UINetLoading* view = m_loadingNow.Get()) view->_EndLoading();
}

void UINetLoading::OnServerProto(const PacketInfo&) {
    _EndLoading();
}

void UINetLoading::_EndLoading() {
    if (m_ended || !Object::IsLive(gameObject())) return;
    // Set before DoClose, so a repeated end returns early and a StartLoading made during the close
    // opens a new overlay.
    m_ended = true;
    ClearData();
    if (m_loadingNow.Get() == this) m_loadingNow = nullptr;
    DoClose();
}

void UINetLoading::ClearData() {
    StopAllRoutines();
    UnregisterWaiters();
}

void UINetLoading::UnregisterWaiters() {
    if (!m_protoListenTo || !m_waiter) return;
    for (int32_t id : *m_protoListenTo) NetPacketCenter::UnRegisterRequest(id, m_waiter);
}

Routine UINetLoading::CheckTimeOut() {
    co_await Yielders::GetWaitForSeconds(m_timeOut);
    _EndLoading();
}

void UINetLoading::Start() {}

void UINetLoading::OnEnable() {
    Transform* panel = transform()->Find("LoadingPanel");
    if (!panel) throw std::runtime_error("UINetLoading " + GetName() + ": no child LoadingPanel");
    m_loadingAnim = panel->gameObject();
    // Hidden again on each enable, so the half-second delay starts over.
    m_loadingAnim->SetActive(false);
    Invoke([this] { DelayShowLoadingAnim(); }, 0.5f);
}

void UINetLoading::DelayShowLoadingAnim() {
    if (SceneObject* anim = m_loadingAnim.Get()) anim->SetActive(true);
}

void UINetLoading::OnDestroy() {
    // An overlay taken away by other means (CloseAll, a scene change) leaves no waiters behind.
    UnregisterWaiters();
    m_protoListenTo = nullptr;
    UIViewBehaviour::OnDestroy();
}

}  // namespace gh
