-- Every view's Awake receives New()'s result (or this table) as its fourth argument; the host needs
-- the module even when the views use none of it.
local ViewUtils = {}

function ViewUtils.New()
    return ViewUtils
end

return ViewUtils
