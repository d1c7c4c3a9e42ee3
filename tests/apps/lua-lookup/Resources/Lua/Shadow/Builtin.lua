return "built-in"
