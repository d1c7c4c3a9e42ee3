#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "bind/LuaCallback.h"
#include "bind/LuaRef.h"
#include "bind/LuaValue.h"
#include "engine/object/Ref.h"
#include "engine/scene/Behaviour.h"
#include "ui/UIType.h"

namespace gh {

class Button;
class SceneObject;
class Sprite;

// The component at the root of every view template. Its creation hook binds the view to its script
// module (LuaName; "UI/" is put in front of a name without "/"): the module's "New"() makes the view
// table, then "Awake"(table, view, scene object, view utilities) runs. The engine hooks are relayed to
// the table as "Start", "OnEnable", "OnDisable", "OnUpdate" and "OnDestroy", each with the table as its
// one argument and looked up when due. A subclass that overrides a hook without calling the base's
// takes that relay away from its script.
//
// Scripts register button clicks on the view (a function and a self table per button); the view holds
// those references and lets them go when it is destroyed, before "OnDestroy". A view closes itself
// through the window manager with its identifier (DoClose).
class UIViewBehaviour : public Behaviour {
    GH_OBJECT(UIViewBehaviour, Behaviour)
public:
    using CloseCallback = LuaCallback<void(std::string), struct UIViewCloseTag>;

    // The layer the window manager puts the view on.
    gh::UIType UIType = gh::UIType::WindowUI;
    // The script module; empty: the view has no script. Rewritten to the module's full name on creation.
    std::string LuaName;
    // Sprites the view offers its script, also by name (GetCacheSpriteByName).
    std::vector<Ref<Sprite>> CacheSprites;
    // The view table; none while the view is unbound.
    LuaPtr<LuaTable> UITable;
    // The view identifier; the template's value (normally 0) until the window manager opens the view.
    int64_t GUID = 0;
    // The path the window manager opened the view with.
    std::string UIPath;
    // A slot for scripts; the framework never calls it.
    CloseCallback CallOnClose;

    template <class B>
    static void Reflect(B& t) {
        t.Field("UIType", &UIViewBehaviour::UIType)
            .Field("LuaName", &UIViewBehaviour::LuaName)
            .Field("CacheSprites", &UIViewBehaviour::CacheSprites)
            .Field("GUID", &UIViewBehaviour::GUID)
            .Field("UIPath", &UIViewBehaviour::UIPath)
            .Method("DoClose", &UIViewBehaviour::DoClose);
    }

    // The cached sprite of that name (the last of CacheSprites with it); none when absent.
    Sprite* GetCacheSpriteByName(const std::string& name) const;
    // CacheSprites[index]; none outside 0 .. Length - 1.
    Sprite* GetCacheSpriteByIndex(int32_t index) const;

    // Registers `func` for clicks of the button on `btnGo`: a click calls func(self, btnGo), or
    // func(btnGo) without self. Registering a function again replaces its self table: each function
    // runs once per click. A missing object registers nothing; an object without a button logs a
    // warning. A missing function is an error (std::invalid_argument).
    void AddClickCall_L(SceneObject* btnGo, LuaPtr<LuaFunction> func, LuaPtr<LuaTable> self = nullptr);
    // Removes one registration. A missing object or function is an error (std::invalid_argument).
    void RemoveClickCall_L(SceneObject* btnGo, const LuaPtr<LuaFunction>& func);
    // Removes every registration of one button (an error for a missing object), or of the whole view.
    void RemoveClickCallAll_L(SceneObject* btnGo);
    void ClearClickCall_L();
    // Registered functions of one button (0 for a button without entry).
    size_t ClickCallCount(const SceneObject* btnGo) const;

    // Closes the view through the window manager: WindowMgr::Close(GUID).
    void DoClose();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

protected:
    // A protected call of `func` with `self` first (when set), then `param` in order. A script error is
    // a LuaException for the caller.
    void CallLuaFunction(LuaFunction* func, LuaTable* self, const std::vector<LuaValue>& param);

private:
    struct ClickCall {
        LuaPtr<LuaFunction> func;
        LuaPtr<LuaTable> self;
    };
    struct ButtonCalls {
        Ref<SceneObject> button;
        std::vector<ClickCall> calls;  // in registration order
    };
    struct Listener {
        Ref<Button> button;
        int id = 0;
    };

    // Calls the view table's function `name` with the table.
    void Relay(const char* name);
    void DispatchClick(uint64_t buttonId);
    void BindScript();

    // Click registrations by the instance id of the button's scene object.
    std::unordered_map<uint64_t, ButtonCalls> m_btnCalls_L;
    // One listener per button component, kept for the view's life (removed when it is destroyed).
    std::unordered_map<uint64_t, Listener> m_listeners;
    std::unordered_map<std::string, Ref<Sprite>> m_cacheSprites;
};

}  // namespace gh
