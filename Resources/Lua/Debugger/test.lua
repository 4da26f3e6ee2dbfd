-- Runs a few lines to step through in the debugger.
local function add(a, b)
	return a + b
end
print(add(1, 2))
