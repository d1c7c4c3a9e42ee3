-- The network client without a server: a connect request on an empty pool is answered by the 3 s
-- time-out of the game manager's pump, a send to a group that is not connected reports the group, a
-- send to a socket type without group does nothing, and the network-wait overlay times out. Quitting
-- closes the groups without a script hearing of it.
local G = {}
local mgr = Singletion_TCPClientMgr.Instance

function G.Start()
    mgr.OnSocketConnectResult = function(g) print("connect", g.socketType, tostring(g.isConnect)) end
    mgr.OnSocketHasError = TCPClientMgr.DelegateSocketError(function(self, g)
        print(self.name, g.socketType, tostring(g.isConnect))
    end, {name = "socket error"})
    NetPacketCenter.RegistLuaReceiveFunc(function(cmd, socket, bytes) print("recv", cmd, socket, #bytes) end)
    mgr:ConnectSocket(1, 1)
    mgr:SendPacket(1001, "\1\0\2", 1, 2001)
    mgr:SendPacket(1002, 9)
    print("connected", tostring(mgr:SocketConnected(1)))
    UINetLoading.StartLoading(2, 3001)
end

function G.OnUIOpen(view) print("OnUIOpen", view.name) end
function G.OnUIClose(view) print("OnUIClose", view.name) end

return G
