-- Where the development server listens when the demo runs against one: scripts/run-demo.sh writes
-- <data folder>/devserver.json = {"host": "127.0.0.1", "wsPort": N, "httpPort": M}. The module is that
-- table, or false when the file is missing or unreadable (gamehost run on demo/ by itself).
local cjson = require("cjson")

local text = GameUtils.LoadFileText(Application.persistentDataPath .. "/devserver.json")
if not text then return false end
local ok, config = pcall(cjson.decode, text)
if not ok or type(config) ~= "table" then
    print("DevServerConfig: devserver.json cannot be read: " .. tostring(config))
    return false
end
return config
