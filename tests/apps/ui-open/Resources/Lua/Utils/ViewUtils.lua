local ViewUtils = {}
function ViewUtils.New() return {name = "utils"} end
return ViewUtils
