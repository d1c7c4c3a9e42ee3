#include "ui/UIViewBehaviour.h"

#include <stdexcept>

#include "core/LuaManager.h"
#include "core/LuaUtil.h"
#include "engine/io/FileUtil.h"
#include "engine/log/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "ui/WindowMgr.h"

namespace gh {

void UIViewBehaviour::Awake() {
    m_cacheSprites.clear();
    for (size_t i = 0; i < CacheSprites.size(); ++i) {
        Sprite* s = CacheSprites[i].Get();
        // An empty slot is a content mistake; it must not keep the script from binding.
        if (!s) {
            Log::Warning("UIViewBehaviour " + GetName() + ": CacheSprites[" + std::to_string(i) +
                         "] is empty");
            continue;
        }
        m_cacheSprites[s->GetName()] = s;
    }
    BindScript();
}

void UIViewBehaviour::BindScript() {
    if (LuaName.empty()) return;
    // A script name comes from template data: it names a module of the package, never a file
    // elsewhere. (require reads "." as "/", so a run of dots climbs as ".." would.)
    if (!FileUtil::IsSafeRelativePath(LuaName) || LuaName.find("..") != std::string::npos) {
        Log::Error("UIViewBehaviour " + GetName() + ": the script name '" + LuaName +
                   "' is not a module path of the app; the view stays without a script");
        return;
    }
    if (LuaName.find('/') == std::string::npos) LuaName = "UI/" + LuaName;

    LuaManager* host = LuaManager::Instance();
    if (!host->GetLuaState()) {
        Log::Error("UIViewBehaviour " + GetName() + ": no Lua state to bind " + LuaName);
        return;
    }
    // A module that cannot be loaded raises here; the engine logs it and the view stays unbound.
    LuaPtr<LuaTable> module = host->Require(LuaName).AsTable();
    if (!module) {
        Log::Warning("UI Lua " + LuaName + " returned no table");
        return;
    }
    LuaPtr<LuaTable> table;
    if (LuaPtr<LuaFunction> create = module->GetFunction("New")) {
        std::vector<LuaValue> results = create->CallValues({});
        if (!results.empty()) table = results.front().AsTable();
    } else {
        Log::Warning("UI Lua not has new() function, will use the default table");
        table = module;
    }
    // The module table's own count goes with `module` unless it is the view table as well.
    UITable = std::move(table);
    if (!UITable) Log::Error("UI Lua must return uiTable");

    LuaValue utils = host->Require("Utils/ViewUtils");
    if (LuaPtr<LuaTable> utilsModule = utils.AsTable()) {
        if (LuaPtr<LuaFunction> create = utilsModule->GetFunction("New")) {
            std::vector<LuaValue> results = create->CallValues({});
            utils = results.empty() ? LuaValue() : results.front();
        }
    }
    if (UITable)
        LuaUtil::CallLuaFunction(UITable.get(), "Awake",
                                 {LuaValue(UITable), LuaValue(static_cast<Object*>(this)),
                                  LuaValue(static_cast<Object*>(gameObject())), utils});
}

void UIViewBehaviour::Relay(const char* name) {
    if (UITable) LuaUtil::CallLuaFunction(UITable.get(), name, {LuaValue(UITable)});
}

void UIViewBehaviour::Start() {
    Relay("Start");
}
void UIViewBehaviour::OnEnable() {
    Relay("OnEnable");
}
void UIViewBehaviour::OnDisable() {
    Relay("OnDisable");
}
void UIViewBehaviour::Update() {
    Relay("OnUpdate");
}

void UIViewBehaviour::OnDestroy() {
    ClearClickCall_L();
    for (auto& [id, l] : m_listeners)
        if (Button* b = l.button.Get()) b->onClick().RemoveListener(l.id);
    m_listeners.clear();
    // The table goes even when the script's "OnDestroy" fails.
    struct ReleaseTable {
        LuaPtr<LuaTable>& table;
        ~ReleaseTable() { table.Reset(); }
    } release{UITable};
    Relay("OnDestroy");
}

void UIViewBehaviour::DoClose() {
    if (WindowMgr* mgr = WindowMgr::Find()) mgr->Close(GUID);
}

Sprite* UIViewBehaviour::GetCacheSpriteByName(const std::string& name) const {
    auto it = m_cacheSprites.find(name);
    return it == m_cacheSprites.end() ? nullptr : it->second.Get();
}

Sprite* UIViewBehaviour::GetCacheSpriteByIndex(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= CacheSprites.size()) return nullptr;
    return CacheSprites[static_cast<size_t>(index)].Get();
}

void UIViewBehaviour::AddClickCall_L(SceneObject* btnGo, LuaPtr<LuaFunction> func, LuaPtr<LuaTable> self) {
    if (!Object::IsLive(btnGo)) return;
    Button* button = btnGo->GetComponent<Button>();
    if (!button) {
        Log::Warning("AddClick_L: SceneObject has no Button Component");
        return;
    }
    uint64_t key = btnGo->GetInstanceID();
    auto entry = m_btnCalls_L.find(key);
    if (entry == m_btnCalls_L.end()) {
        // One listener per button for the view's life, so a button registered again after its entry
        // was removed does not run its handlers twice per click.
        auto l = m_listeners.find(button->GetInstanceID());
        if (l == m_listeners.end() || !l->second.button) {
            Ref<UIViewBehaviour> view(this);
            int id = button->onClick().AddListener([view, key] {
                if (UIViewBehaviour* v = view.Get()) v->DispatchClick(key);
            });
            m_listeners[button->GetInstanceID()] = Listener{button, id};
        }
        entry = m_btnCalls_L.emplace(key, ButtonCalls{btnGo, {}}).first;
    }
    if (!func) throw std::invalid_argument("AddClickCall_L: the function is nil");
    for (ClickCall& c : entry->second.calls)
        if (c.func == func) {
            c.self = std::move(self);
            return;
        }
    entry->second.calls.push_back({std::move(func), std::move(self)});
}

void UIViewBehaviour::RemoveClickCall_L(SceneObject* btnGo, const LuaPtr<LuaFunction>& func) {
    if (!btnGo) throw std::invalid_argument("RemoveClickCall_L: the button object is nil");
    if (!func) throw std::invalid_argument("RemoveClickCall_L: the function is nil");
    auto entry = m_btnCalls_L.find(btnGo->GetInstanceID());
    if (entry == m_btnCalls_L.end()) return;
    auto& calls = entry->second.calls;
    for (auto it = calls.begin(); it != calls.end(); ++it)
        if (it->func == func) {
            calls.erase(it);
            return;
        }
}

void UIViewBehaviour::RemoveClickCallAll_L(SceneObject* btnGo) {
    if (!btnGo) throw std::invalid_argument("RemoveClickCallAll_L: the button object is nil");
    m_btnCalls_L.erase(btnGo->GetInstanceID());
}

void UIViewBehaviour::ClearClickCall_L() {
    // Moved out first: releasing a reference can reach back into this view.
    auto calls = std::move(m_btnCalls_L);
    m_btnCalls_L.clear();
}

size_t UIViewBehaviour::ClickCallCount(const SceneObject* btnGo) const {
    if (!btnGo) return 0;
    auto entry = m_btnCalls_L.find(btnGo->GetInstanceID());
    return entry == m_btnCalls_L.end() ? 0 : entry->second.calls.size();
}

void UIViewBehaviour::DispatchClick(uint64_t buttonId) {
    auto entry = m_btnCalls_L.find(buttonId);
    if (entry == m_btnCalls_L.end()) return;
    // Handlers may add, remove or close while the click runs: walk a copy (whose counts keep each
    // function alive through its own call) and check at every turn what is still registered.
    std::vector<LuaPtr<LuaFunction>> funcs;
    funcs.reserve(entry->second.calls.size());
    for (const ClickCall& c : entry->second.calls) funcs.push_back(c.func);
    Ref<SceneObject> button = entry->second.button;
    Ref<UIViewBehaviour> view(this);

    for (const LuaPtr<LuaFunction>& f : funcs) {
        // A handler that closed the view has already let every registration go.
        if (!view) return;
        entry = m_btnCalls_L.find(buttonId);
        if (entry == m_btnCalls_L.end()) return;
        LuaPtr<LuaTable> self;
        bool registered = false;
        for (const ClickCall& c : entry->second.calls)
            if (c.func == f) {
                self = c.self;
                registered = true;
                break;
            }
        if (!registered) continue;
        CallLuaFunction(f.get(), self.get(), {LuaValue(static_cast<Object*>(button.Get()))});
    }
}

void UIViewBehaviour::CallLuaFunction(LuaFunction* func, LuaTable* self, const std::vector<LuaValue>& param) {
    if (!func) return;
    std::vector<LuaValue> args;
    args.reserve(param.size() + 1);
    if (self) {
        self->AddRef();
        args.emplace_back(LuaPtr<LuaTable>(self));
    }
    args.insert(args.end(), param.begin(), param.end());
    func->CallValues(args);
}

}  // namespace gh
