-- The update server, read by the update view on every pass of its check: the global UpdateUrl is the
-- base address, below which the server keeps "Android/md5files.txt" and "Android/StreamingAssets/...".
-- The demo's server is the development server's HTTP side (see Net/DevServerConfig).
local dev = require("Net/DevServerConfig")
if dev and dev.httpPort then
    UpdateUrl = "http://" .. (dev.host or "127.0.0.1") .. ":" .. tostring(dev.httpPort) .. "/"
else
    UpdateUrl = nil
end
