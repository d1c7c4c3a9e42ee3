#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/loop/Routine.h"
#include "engine/object/Ref.h"
#include "net/NetPacketCenter.h"
#include "ui/UIViewBehaviour.h"

namespace gh {

class SceneObject;

// The network-wait overlay: the view ("UI/UINetLoading") that stands over the screen while a request
// waits for its reply. At most one is in use. A start call opens it (or reuses the one in use) and
// registers it with NetPacketCenter as a waiter for each awaited reply id; it closes itself through the
// window manager on the first of those replies, when its time-out (game time) runs out, or at
// EndLoading. The reply then still reaches the script receive function. Its spinner, the child
// "LoadingPanel", shows only once the overlay has been active for 0.5 s.
//
// The overlay replaces the view's start hook (nothing) and enable hook (the spinner): its script
// module, when the template names one, gets "New", "Awake", "OnUpdate", "OnDisable" and "OnDestroy".
class UINetLoading : public UIViewBehaviour {
    GH_OBJECT(UINetLoading, UIViewBehaviour)
public:
    // The overlay in use; reads empty once it is destroyed (by its end, CloseAll, a scene change).
    static inline Ref<UINetLoading> m_loadingNow;

    // Time-out of the current wait in seconds; 0 or less: none.
    float m_timeOut = 0;
    // The awaited reply ids of the current wait; none for none.
    std::shared_ptr<const std::vector<int32_t>> m_protoListenTo;
    // The spinner: the child "LoadingPanel".
    Ref<SceneObject> m_loadingAnim;

    template <class B>
    static void Reflect(B&) {}

    // Opens or reuses the overlay, waits for the first message of any id in `protos` (an id listed twice
    // is registered twice) and, for a `timeout` above 0, at most that many seconds. A reused overlay
    // drops its earlier ids and time-out; it gets no new "OnUIOpen" and keeps its spinner's state.
    // A missing template, or one whose view is not an overlay, is std::runtime_error before anything is
    // registered.
    static void StartLoading(float timeout, std::shared_ptr<const std::vector<int32_t>> protos);
    // No time-out.
    static void StartLoading(const std::vector<int32_t>& protos);
    // No awaited id.
    static void StartLoading(float timeout);
    // Awaits command id 0 with no time-out.
    static void StartLoading();
    // Ends the overlay in use, when there is one.
    static void EndLoading();

    // Whether this overlay has ended (closed by reply, time-out or EndLoading).
    bool Ended() const { return m_ended; }

    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void OnServerProto(const PacketInfo& msg);
    void _EndLoading();
    void ClearData();
    void UnregisterWaiters();
    Routine CheckTimeOut();
    void DelayShowLoadingAnim();
    // The one waiter object of this overlay, registered and unregistered by identity.
    const NetPacketCenter::PacketAction& Waiter();

    NetPacketCenter::PacketAction m_waiter;
    bool m_ended = false;
};

}  // namespace gh
