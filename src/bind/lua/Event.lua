-- An event: an ordered list of handlers raised together. The beat tables are events.
--
--   local h = UpdateBeat:Add(func [, self])   -- func(self, ...) when self is given, else func(...)
--   UpdateBeat:Remove(func [, self])          -- or UpdateBeat:RemoveHandle(h)
--   ev:Raise(...)
--
-- Handlers added during a raise are called from the next raise on; a handler removed during a raise
-- is not called any more, even later in the same raise. A failing handler is logged at error level
-- with its traceback and the others still run.
local natives = require "bind.natives"
local log = natives.log
local traceback = debug.traceback
local xpcall, unpack, select, type = xpcall, unpack, select, type

local Event = {}
Event.__index = Event

function Event.New(name)
    local ev = setmetatable({ name = name or "event", list = {}, n = 0, raising = 0, dirty = false }, Event)
    -- One invoker per event, so raising allocates no closure per handler.
    ev.invoke = function()
        local h = ev.current
        if h.self ~= nil then
            return h.func(h.self, unpack(ev.args, 1, ev.nargs))
        end
        return h.func(unpack(ev.args, 1, ev.nargs))
    end
    return ev
end

function Event:Add(func, self_)
    if type(func) ~= "function" then
        error("Event:Add of " .. self.name .. " needs a function", 2)
    end
    local h = { func = func, self = self_, alive = true }
    self.n = self.n + 1
    self.list[self.n] = h
    return h
end

-- Removes the first live handler with this function and self.
function Event:Remove(func, self_)
    for i = 1, self.n do
        local h = self.list[i]
        if h.alive and h.func == func and h.self == self_ then
            return self:RemoveHandle(h)
        end
    end
    return false
end

function Event:RemoveHandle(h)
    if not h or not h.alive then return false end
    h.alive = false
    self.dirty = true
    if self.raising == 0 then self:Compact() end
    return true
end

function Event:Clear()
    for i = 1, self.n do self.list[i].alive = false end
    self.dirty = true
    if self.raising == 0 then self:Compact() end
end

function Event:Count()
    local c = 0
    for i = 1, self.n do
        if self.list[i].alive then c = c + 1 end
    end
    return c
end

function Event:Compact()
    if not self.dirty then return end
    local list, n = {}, 0
    for i = 1, self.n do
        local h = self.list[i]
        if h.alive then
            n = n + 1
            list[n] = h
        end
    end
    self.list, self.n, self.dirty = list, n, false
end

local function report(err)
    return traceback(err, 2)
end

function Event:Raise(...)
    -- Raises may nest (a handler raising the same event): keep the outer raise's arguments.
    local outerArgs, outerN, outerCurrent = self.args, self.nargs, self.current
    self.args, self.nargs = { ... }, select("#", ...)
    self.raising = self.raising + 1
    local list, n = self.list, self.n
    for i = 1, n do
        local h = list[i]
        if h.alive then
            self.current = h
            local ok, err = xpcall(self.invoke, report)
            if not ok then
                log(2, self.name .. ": " .. tostring(err))
            end
        end
    end
    self.raising = self.raising - 1
    self.args, self.nargs, self.current = outerArgs, outerN, outerCurrent
    if self.raising == 0 then self:Compact() end
end

return Event
