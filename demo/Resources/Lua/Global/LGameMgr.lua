-- The game-logic table. The host runs this file in a fresh Lua state when the game starts and calls
-- the functions below when something happens; each is optional.
local LGameMgr = {}

-- The login road against the development server: `make demo` starts gamehost-devserver and writes its
-- address into the data folder as devserver.json; without that file the demo runs without a server.
local SocketType_Login = 0
local LoginRequest, LoginReply = 1001, 1002

local function SendLogin()
    local payload = ByteBuffer.New()
    payload:WriteObject("demo", "string")
    print("LGameMgr: login request sent, waiting for " .. LoginReply)
    Singletion_TCPClientMgr.Instance:SendPacket(LoginRequest, payload:ToBytes(), SocketType_Login, LoginReply)
end

function LGameMgr.OnReceive(cmd, socketType, bytes)
    if cmd ~= LoginReply then
        print("LGameMgr: message " .. cmd .. " of " .. #bytes .. " bytes on socket type " .. socketType)
        return
    end
    local reply = ByteBuffer.New(bytes)
    local result, userId, text = reply:ReadInt(), reply:ReadInt(), reply:ReadString()
    print("LGameMgr: login reply received: result " .. result .. ", user " .. userId .. ", " .. text)
end

local function ConnectDevServer()
    local server = require("Net/DevServerConfig")
    if not server or not server.wsPort then
        print("LGameMgr: no development server (devserver.json), running without a server")
        return
    end
    local mgr = Singletion_TCPClientMgr.Instance
    NetPacketCenter.RegistLuaReceiveFunc(LGameMgr.OnReceive)
    mgr.OnSocketHasError = function(group)
        print("LGameMgr: connection lost on socket type " .. group.socketType)
    end
    mgr.OnSocketConnectResult = function(group)
        print("LGameMgr: connected to the development server: " .. tostring(group.isConnect))
        if group.isConnect then SendLogin() end
    end
    mgr:ClearIpPool(SocketType_Login)
    mgr:AddIpToPool(SocketType_Login, server.host or "127.0.0.1", tostring(server.wsPort))
    mgr:ConnectSocket(SocketType_Login, 1)
end

function LGameMgr.Start()
    print("LGameMgr.Start: frame " .. Time.frameCount .. ", fresh Lua state: " .. tostring(entryState == nil))
    local windows = ComponentSingletion_WindowMgr.Instance
    -- Presses show the effect "Battle/Effect/FX_Click" from now on.
    windows:ShowClickEffect()
    -- Loads the template "UI/UIHall", binds its script module and announces it through OnUIOpen.
    windows:CreateUIByName("UIHall")
    LGameMgr.ShowNotices()
    ConnectDevServer()
end

-- A toast that rises and closes by itself, and a text on the scrolling banner (templates
-- "UI/UISimpleMsg" and "UI/UIWorldBannerMsg").
function LGameMgr.ShowNotices()
    local toast = UISimpleMsg.Show("Welcome to the lobby")
    print("LGameMgr: toast " .. toast.TextMsgShow.text)
    local news = "Gamehost demo: news scroll by on the banner"
    UIWorldBannerMsg.AddMsg(news)
    print("LGameMgr: banner " .. news)
end

function LGameMgr.OnUIOpen(view)
    print("LGameMgr.OnUIOpen: " .. tostring(view))
end

function LGameMgr.OnUIClose(view)
    print("LGameMgr.OnUIClose: " .. tostring(view))
end

function LGameMgr.OnNativeMsgGet(msgID, msg)
    print("LGameMgr.OnNativeMsgGet: " .. msgID .. " " .. msg)
end

function LGameMgr.OnApplicationFocus(hasFocus)
    print("LGameMgr.OnApplicationFocus: " .. tostring(hasFocus))
end

return LGameMgr
