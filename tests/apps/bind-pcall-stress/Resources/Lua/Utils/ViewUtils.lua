-- The helpers every view receives; these views need none.
return {}
