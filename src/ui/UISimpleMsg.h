#pragma once
#include <string>

#include "engine/object/Ref.h"
#include "ui/UIViewBehaviour.h"

namespace gh {

class Text;
class Transform;

// The toast: one short text that rises and closes by itself. Every Show opens a toast of its own
// (toasts are not queued and may overlap); when it starts, its MainPanel moves to the local y of 100
// over 2 s and the toast then closes itself through the window manager.
class UISimpleMsg : public UIViewBehaviour {
    GH_OBJECT(UISimpleMsg, UIViewBehaviour)
public:
    static constexpr const char* kTemplate = "UISimpleMsg";
    static constexpr float kRiseY = 100;
    static constexpr float kRiseSeconds = 2;

    Ref<Text> TextMsgShow;
    // The part that moves.
    Ref<Transform> MainPanel;

    template <class B>
    static void Reflect(B& t) {
        t.Field("TextMsgShow", &UISimpleMsg::TextMsgShow).Field("MainPanel", &UISimpleMsg::MainPanel);
    }

    // Opens a toast with the text. A view of the template that is not a UISimpleMsg, or has no
    // TextMsgShow, is a std::runtime_error.
    static UISimpleMsg* Show(const std::string& msg);
    // Sets the text (a missing TextMsgShow is a std::runtime_error).
    void Init(const std::string& msg);

    // The rise; it takes the "Start" relay away from the script.
    void Start() override;
};

}  // namespace gh
