#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/loop/Routine.h"
#include "engine/object/Ref.h"
#include "ui/UIViewBehaviour.h"

namespace gh {

class Behaviour;
class Text;

// The scrolling banner: one view for the whole application in which queued texts scroll from right
// to left one after another, each `m_loop` times, at `m_speed` units per second; it hides itself one
// frame after the queue runs empty and shows again with the next text. All its state is class-wide.
//
// Each pass moves the text "MainPanel/Mask/Txt_Msg" from the local x of 450 to -(its preferred width
// + 450) in (preferred width + 450) / m_speed seconds of game time. The loop count and the speed are
// read when a text is taken from the queue, so a change takes effect from the next text on. With a
// pass count of 0 or less a text is set without moving, for one frame. A speed must be above 0.
class UIWorldBannerMsg : public UIViewBehaviour {
    GH_OBJECT(UIWorldBannerMsg, UIViewBehaviour)
public:
    static constexpr const char* kTemplate = "UIWorldBannerMsg";
    static constexpr const char* kTextPath = "MainPanel/Mask/Txt_Msg";
    static constexpr float kStartX = 450;
    static constexpr float kLeftX = 0;

    // No serialised fields of its own.
    template <class B>
    static void Reflect(B&) {}

    // An unstarted routine handed to scripts: Start runs it once, on the component given.
    struct PendingRoutine {
        Routine routine;
        // The handle of the started routine; empty when it was started before or `owner` is none.
        RoutineHandle Start(Behaviour* owner);
    };

    // Queues a text: shows the banner (opening it single-instance when there is none, with a new queue)
    // and starts scrolling when idle. A view of the template that is not a UIWorldBannerMsg, or has no
    // text at kTextPath, is a std::runtime_error.
    static void AddMsg(const std::string& msg);
    static void SetBannerMsgLoop(int32_t nLoop) { m_loop = nLoop; }
    // `duration` is not used. A speed of 0 or less (or NaN) would never end a pass: it is refused with
    // std::invalid_argument and the speed stays.
    static void SetBannerSpeed(float speed, float duration);
    // Empties the queue: the text on screen finishes its passes, then the banner hides. Nothing before
    // the first AddMsg.
    static void ClearMsg();
    // A new scrolling routine, not started.
    static Routine Scrolling();

    // The state, for host code.
    static UIWorldBannerMsg* BannerMsg() { return m_BannerMsg.Get(); }
    static Text* TxtMsg() { return m_TxtMsg.Get(); }
    static size_t QueuedCount() { return m_MsgQueue ? m_MsgQueue->size() : 0; }
    static bool IsScrolling() { return isScrolling; }
    static int32_t BannerMsgLoop() { return m_loop; }
    static float BannerSpeed() { return m_speed; }

private:
    static inline Ref<UIWorldBannerMsg> m_BannerMsg;
    static inline Ref<Text> m_TxtMsg;
    // None until the first AddMsg; a new one with each new banner.
    static inline std::unique_ptr<std::deque<std::string>> m_MsgQueue;
    static inline int32_t m_loop = 1;
    static inline bool isScrolling = false;
    static inline float m_speed = 80;
};

}  // namespace gh
