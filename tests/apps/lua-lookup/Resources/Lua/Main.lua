-- Downloaded scripts ("Lua" folder) win over built-in ones, which win over the "lua" folder.
function Main()
    require "Net.HttpConfig"
    dofile("Net/HttpConfig")
    print("UpdateUrl " .. UpdateUrl)
    print("both: " .. require "Shadow.Both")
    print("builtin: " .. require "Shadow.Builtin")
    print("lower: " .. require "Shadow.LowerOnly")
end
