-- The beat tables through the player: times, self-removal, a failing handler, and an engine object
-- held across frames.
local frames, fixed = 0, 0
local held = SceneObject.New("Held")

local function once()
    print("once")
    UpdateBeat:Remove(once)
end

function Main()
    UpdateBeat:Add(once)
    UpdateBeat:Add(function(dt, udt)
        frames = frames + 1
        if frames == 1 then
            print(string.format("dt %.2f udt %.2f", dt, udt))
            Object.Destroy(held)
        elseif frames == 2 then
            print("held alive: " .. tostring(IsAlive(held)) .. ", " .. tostring(held))
            local ok, err = pcall(function() return held.name end)
            print("access: " .. tostring(ok) .. " " .. (err:find("destroyed") and "destroyed" or err))
        elseif frames == 3 then
            print("fixed steps: " .. fixed)
        end
    end)
    FixedUpdateBeat:Add(function(self, step) fixed = fixed + 1 end, {})
    UpdateBeat:Add(function() if frames == 1 then error("handler broke") end end)
end
