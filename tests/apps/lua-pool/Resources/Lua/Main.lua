-- The object pool seen from scripts: a pool of maximum 2 over an object the script made, a pool over a
-- built-in template, delayed returns, clearing, and refused argument lists.
local P = SceneObjectPool
local tm

local function Counts(sign)
    return "alive " .. P.AliveCount(sign) .. ", total " .. P.PoolObjCount(sign)
end

local function Later(seconds, f)
    tm:SetTimer(seconds, f)
end

local function MaxTwo()
    local template = SceneObject.New("Bullet")
    P.NewPool("bullet", template, 2)
    local a, b, c = P.Dequeue("bullet"), P.Dequeue("bullet"), P.Dequeue("bullet")
    print("three taken: " .. Counts("bullet") .. ", first " .. a.name .. " active " .. tostring(a.activeSelf)
        .. ", all distinct " .. tostring(not rawequal(a, b) and not rawequal(b, c) and not rawequal(a, c)))
    P.Enqueue(a)
    P.Enqueue(b)
    P.Enqueue(c)
    print("three returned: " .. Counts("bullet") .. ", b hidden " .. tostring(not b.activeSelf))
    local d = P.Dequeue("bullet")
    print("taken again: the oldest hidden one " .. tostring(rawequal(d, b)) .. ", still hidden " .. tostring(not d.activeSelf))
    P.Enqueue(d)
    P.Enqueue(d)
    print("returned twice: " .. Counts("bullet"))
    local stranger = SceneObject.New("Stranger")
    P.Enqueue(stranger)
    Later(0.1, function()
        print("next frame: first returned alive " .. tostring(IsAlive(a)) .. ", b alive " .. tostring(IsAlive(b))
            .. ", stranger alive " .. tostring(IsAlive(stranger)) .. ", template alive " .. tostring(IsAlive(template)))
    end)

    -- A scheduled return of a hidden object waits for the caller to activate it.
    local e = P.Dequeue("bullet", 2)
    print("delayed one is c " .. tostring(rawequal(e, c)) .. ", " .. Counts("bullet"))
    Later(1, function() e:SetActive(true) end)
    Later(2.9, function() print("2.9 s: " .. Counts("bullet")) end)
    Later(3.1, function() print("3.1 s: " .. Counts("bullet") .. ", hidden again " .. tostring(not e.activeSelf)) end)
    return template
end

local function BuiltIn()
    local template = Singletion_ResourceMgr.Instance:LoadUObject("UI/Spark", "Spark")
    P.NewPool("spark", template, 1)
    local s = P.Dequeue("spark")
    print("spark copy " .. s.name .. " with child " .. s.transform:GetChild(0).name .. ", active " .. tostring(s.activeSelf))
    -- Clearing a pool while an object is lent out: that object is destroyed when it comes back.
    P.ClearCache("spark")
    print("spark pool after ClearCache: " .. tostring(P.HasPool("spark")) .. ", lent copy alive " .. tostring(IsAlive(s)))
    P.Enqueue(s)
    Later(0.1, function() print("lent spark returned after ClearCache alive " .. tostring(IsAlive(s))) end)
end

local function ClearAll(bulletTemplate)
    local own = SceneObject.New("Own")
    P.NewPool("own", own, 1, true)
    P.Enqueue(P.Dequeue("own"))
    Later(4, function()
        P.ResetMaxCount("bullet", 0)
        local x = P.Dequeue("bullet")
        P.Enqueue(x)
        print("maximum 0: " .. Counts("bullet"))
        P.ClearAll()
        print("after ClearAll: bullet " .. tostring(P.HasPool("bullet")) .. ", own " .. tostring(P.HasPool("own")))
        Later(0.1, function()
            print("after ClearAll: kept template alive " .. tostring(IsAlive(bulletTemplate))
                .. ", own template alive " .. tostring(IsAlive(own)))
        end)
    end)
end

local badCalls = {
    {"NewPool", {"r"}},
    {"NewPool", {"r", "not an object", 1}},
    {"NewPool", {"r", nil, "many"}},
    {"Dequeue", {5}},
    {"Dequeue", {"bullet", "soon"}},
    {"Enqueue", {"x"}},
    {"HasPool", {}},
    {"ResetMaxCount", {"bullet"}},
}

function Main()
    tm = ComponentSingletion_TimerMgr.Instance
    P.NewPool("r", nil, 1)
    print("no pool: HasPool " .. tostring(P.HasPool("r")) .. ", " .. Counts("r") .. ", Dequeue " .. tostring(P.Dequeue("r")))
    local template = MaxTwo()
    BuiltIn()
    ClearAll(template)
    for _, case in ipairs(badCalls) do
        local ok, err = pcall(P[case[1]], unpack(case[2], 1, table.maxn(case[2])))
        local expected = "invalid arguments to method: SceneObjectPool." .. case[1]
        print((not ok and string.find(err, expected, 1, true)) and ("refused: " .. case[1]) or ("not refused: " .. case[1] .. " " .. tostring(err)))
    end
end
