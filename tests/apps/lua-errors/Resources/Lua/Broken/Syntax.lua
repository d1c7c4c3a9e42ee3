local broken = = 1
return broken
