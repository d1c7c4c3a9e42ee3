-- The road of a server request through the player, against gamehost-devserver (its address comes in
-- devserver.json): a send with a reply id opens the network-wait overlay once, an unawaited reply
-- leaves it open, a second send reuses it, the awaited reply closes it before the receive function
-- sees that reply, and a request nobody answers closes it after 10 s of scaled game time. The frame
-- limit is far above what the run needs: connecting and the echo take real time, longer on a loaded machine.
local G = {}
local mgr = Singletion_TCPClientMgr.Instance
local LoginRequest, LoginReply, Echoed = 1001, 1002, 5
local step = "connect"
local timedOutFrom

local function Overlay()
    return ComponentSingletion_WindowMgr.Instance:GetUIByName("UINetLoading") ~= nil
end

local function Login(account)
    local b = ByteBuffer.New()
    b:WriteObject(account, "string")
    mgr:SendPacket(LoginRequest, b:ToBytes(), 0, LoginReply)
end

function G.Start()
    local server = require("cjson").decode(GameUtils.LoadFileText(Application.persistentDataPath .. "/devserver.json"))
    -- Connecting takes real time: no game time passes meanwhile, so the connect time-out cannot run out.
    Time.timeScale = 0
    mgr.OnSocketHasError = function(g) print("socket error", g.socketType) end
    mgr.OnSocketConnectResult = function(g)
        print("connect", tostring(g.isConnect))
        -- The echo comes back in real time: slow game time down meanwhile.
        Time.timeScale = 0.001
        step = "echo"
        mgr:SendPacket(Echoed, "\0\1", 0, LoginReply)
    end
    NetPacketCenter.RegistLuaReceiveFunc(function(cmd, socket, bytes)
        print("recv", cmd, socket, #bytes, "overlay", tostring(Overlay()),
              "waiting", tostring(NetPacketCenter.GetPacketRegister(LoginReply) ~= nil))
        if cmd == Echoed and step == "echo" then
            step = "login"
            Login("tester")
        elseif cmd == LoginReply then
            local r = ByteBuffer.New(bytes)
            print("login reply", r:ReadInt(), r:ReadInt(), r:ReadString())
            step = "silence"
            Time.timeScale = 1
            timedOutFrom = Time.time
            -- Nobody answers 2001: the overlay waits its 10 s.
            mgr:SendPacket(7, 0, 2001)
        end
    end)
    mgr:AddIpToPool(0, server.host, tostring(server.wsPort))
    mgr:ConnectSocket(0, 1)
end

function G.OnUIOpen(view) print("OnUIOpen", view.name) end

function G.OnUIClose(view)
    print("OnUIClose", view.name)
    if step == "silence" then
        print("timed out after", string.format("%.1f", Time.time - timedOutFrom))
        Application.Quit()
    end
end

return G
