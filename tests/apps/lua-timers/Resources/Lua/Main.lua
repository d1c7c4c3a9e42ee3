-- The timer manager seen from scripts: replaced one-shots, a callback that sets its own name again,
-- a countdown, the server clock, the error lines and the refused argument lists.
local tm

local function at(t0)
    return string.format("%.2f s, frame %d", Time.time - t0, Time.frameCount)
end

local function Timers(t0)
    tm:SetTimer("a", 1, function() print("f ran") end)
    tm:SetTimer("a", 2, function()
        print("g ran after " .. at(t0))
        print("HasTimer a inside g: " .. tostring(tm:HasTimer("a")))
        tm:SetTimer("a", 0.5, function() print("a set again by g ran after " .. at(t0)) end)
        print("HasTimer a after g set it again: " .. tostring(tm:HasTimer("a")))
    end)
    -- Just before g is due, the first frame in which 2 s have not passed yet.
    tm:SetTimer("probe", 1.9, function() print("HasTimer a after " .. at(t0) .. ": " .. tostring(tm:HasTimer("a"))) end)
    -- One-shots and intervals keep separate tables.
    tm:SetInterval("a", 10, function() end)
    print("interval a beside timer a: " .. tostring(tm:HasInterval("a")) .. " " .. tostring(tm:HasTimer("a")))
    tm:ClearInterval("a")
end

local function CountDown(t0)
    tm:SetCountDown("c", 5, 2, function(n)
        print("countdown " .. n .. " after " .. at(t0) .. ", HasInterval c " .. tostring(tm:HasInterval("c")))
    end)
    tm:SetTimer("after countdown", 7, function() print("HasInterval c at 7 s: " .. tostring(tm:HasInterval("c"))) end)
end

local function ServerClock(t0)
    tm:SetServerTimer(1000)
    print("mServerTimer " .. tm.mServerTimer .. ", validStartGameTime equals real time: "
        .. tostring(tm.validStartGameTime == Time.realtimeSinceStartup))
    tm:SetTimer("clock", 2.9, function() print("ServerTimer after 2.9 s: " .. tm.ServerTimer) end)
    local ok, err = pcall(function() tm.ServerTimer = 5 end)
    print("writing ServerTimer: " .. tostring(ok) .. " " .. tostring(err):match("TimerMgr%.ServerTimer is read%-only"))
end

local function ErrorLines()
    tm:ResetTimer("missing")
    tm:SetInterval("i", 1, function() end)
    tm:SetInterval("i", 1, function() print("second interval i ran") end)
    tm:ClearInterval("i")
    tm:ResetInterval("nope")
end

-- Each bad argument list must be refused with the binding's error naming the method.
local badCalls = {
    {"SetTimer", {"a"}},
    {"SetTimer", {"a", "1", function() end}},
    {"SetTimer", {1, function() end, 3, 4}},
    {"SetTimer", {1, "not a function"}},
    {"SetTimer", {{}, 1, function() end}},
    {"ResetTimer", {}},
    {"ResetTimer", {"a", 1, function() end, 4}},
    {"ResetTimer", {"a", "soon"}},
    {"HasTimer", {}},
    {"HasTimer", {7}},
    {"ClearTimer", {"a", "b"}},
    {"ClearTimers", {1}},
    {"SetInterval", {"i"}},
    {"ResetInterval", {}},
    {"HasInterval", {true}},
    {"ClearInterval", {}},
    {"ClearIntervals", {"x"}},
    {"SetCountDown", {"c", 3}},
    {"SetCountDown", {"c", "three", function() end}},
    {"SetCountDown", {"c", 3, 1, function() end, 5}},
    {"SetServerTimer", {"noon"}},
    {"SetServerTimer", {}},
}

local function BadArguments()
    for _, case in ipairs(badCalls) do
        local method, args = case[1], case[2]
        local ok, err = pcall(tm[method], tm, unpack(args, 1, table.maxn(args)))
        local expected = "invalid arguments to method: TimerMgr." .. method
        if ok then
            print("accepted: " .. method .. " with " .. #args .. " arguments")
        elseif not string.find(err, expected, 1, true) then
            print("wrong error for " .. method .. ": " .. err)
        else
            print("refused: " .. method)
        end
    end
end

local function NilNames()
    for _, method in ipairs({"SetTimer", "SetInterval"}) do
        local ok, err = pcall(tm[method], tm, nil, 0.1, function() print("nil-named " .. method .. " ran") end)
        print(method .. " with a nil name: " .. tostring(ok) .. " " .. err)
    end
    local ok, err = pcall(tm.SetCountDown, tm, nil, 3, function() print("nil-named countdown ran") end)
    print("SetCountDown with a nil name: " .. tostring(ok) .. " " .. err)
    -- The other operations see nil as a name that is not live.
    print("nil name: HasTimer " .. tostring(tm:HasTimer(nil)) .. ", HasInterval " .. tostring(tm:HasInterval(nil)))
    tm:ClearTimer(nil)
    tm:ClearInterval(nil)
end

local function FailingCallbacks()
    -- A script error raised by the callback run at once reaches the caller, and nothing is registered.
    local ok, err = pcall(tm.SetCountDown, tm, "boom", 3, function() error("countdown boom") end)
    print("failing countdown: " .. tostring(ok) .. " " .. tostring(string.find(err, "countdown boom", 1, true) ~= nil)
        .. ", HasInterval boom " .. tostring(tm:HasInterval("boom")))
    -- One raised inside a due timer is logged; the other timers go on.
    tm:SetTimer("fails", 0.5, function() error("timer boom") end)
end

function Main()
    tm = ComponentSingletion_TimerMgr.Instance
    print("the accessor gives " .. tostring(tm) .. ", the same each time: " .. tostring(rawequal(tm, ComponentSingletion_TimerMgr.Instance)))
    local t0 = Time.time
    Timers(t0)
    CountDown(t0)
    ServerClock(t0)
    ErrorLines()
    BadArguments()
    NilNames()
    FailingCallbacks()
end
