-- Helpers for the value objects (Vector2, Vector3, Color, int64, uint64), written in Lua beside the host's.

-- isint64(x): whether x is an int64 object.
function isint64(x)
    return int64 ~= nil and int64.isint64(x)
end

-- tonumber64(x): x as a Lua number, for numbers and int64 or uint64 objects alike (nil otherwise).
function tonumber64(x)
    if type(x) == "number" then return x end
    if isint64(x) or (uint64 ~= nil and uint64.isuint64(x)) then return x:ToNumber() end
    return nil
end

-- Vector2/Vector3/Color from and to plain tables {x=, y=, z=} / {r=, g=, b=, a=}.
if Vector2 then
    function Vector2.FromTable(t) return Vector2.New(t.x or t[1] or 0, t.y or t[2] or 0) end
    function Vector2.ToTable(v) return { x = v.x, y = v.y } end
end
if Vector3 then
    function Vector3.FromTable(t) return Vector3.New(t.x or t[1] or 0, t.y or t[2] or 0, t.z or t[3] or 0) end
    function Vector3.ToTable(v) return { x = v.x, y = v.y, z = v.z } end
end
if Color then
    function Color.FromTable(t) return Color.New(t.r or t[1] or 0, t.g or t[2] or 0, t.b or t[3] or 0, t.a or t[4] or 1) end
    function Color.ToTable(c) return { r = c.r, g = c.g, b = c.b, a = c.a } end
end
