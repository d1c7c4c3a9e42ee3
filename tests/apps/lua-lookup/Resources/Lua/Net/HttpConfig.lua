UpdateUrl = "http://builtin/"
print("HttpConfig from the built-in resources")
