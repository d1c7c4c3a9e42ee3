#pragma once
#include <string>

#include "bind/LuaRef.h"
#include "core/ComponentSingletion.h"
#include "engine/loop/Routine.h"

namespace gh {

class LuaState;

// The game manager: starts the system, restarts the Lua state when the game starts, and relays view,
// platform and focus events to the game-logic table. The first scene holds it.
class GameMgr : public ComponentSingletion<GameMgr> {
    GH_OBJECT(GameMgr, Behaviour)
public:
    // The launch intent's parameter text (written by the platform callback receiver).
    std::string IntentParam;

    // false: runs "Global/LGameMgr" in the current state. true: at the end of this frame closes the
    // state, builds and starts a new one, then runs "Global/LGameMgr" in it.
    void StartGame(bool resetLua = false);
    // Relays to the game-logic table; nothing before it is set.
    void OnUIOpen(Object* view);
    void OnUIClose(Object* view);
    void OnNativeMsgGet(const std::string& msgID, const std::string& msg);
    // The advertising id; an empty text (or none) keeps the stored id.
    void GetAndroidOAID(const std::string& oaid);
    std::string OnGetImei();

    // The game-logic table (none until the game starts, or once its state is closed).
    LuaTable* GameLuaMgr() const;

    void Awake() override;
    void Start() override;
    // The per-frame network pump (TCPClientMgr::Update); nothing else runs here.
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    // Closes the Lua host, then the network (TCPClientMgr::OnDestroy: no script hears of it), and lets
    // the close handshakes finish, for at most kQuitCloseSeconds of real time.
    void OnApplicationQuit() override;
    static constexpr double kQuitCloseSeconds = 2.0;

private:
    void StartLuaMain();
    void LuaStart();
    Routine _ResetLuaAndStart();
    template <class... A>
    void Relay(const char* name, const A&... args);

    LuaPtr<LuaTable> m_GameLuaMgr;
    std::string imei = "00000000";
};

}  // namespace gh
