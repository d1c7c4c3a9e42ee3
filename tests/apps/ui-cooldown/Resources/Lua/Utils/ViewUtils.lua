local U = {}
return U
