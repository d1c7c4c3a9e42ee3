print("Main.lua ran")
