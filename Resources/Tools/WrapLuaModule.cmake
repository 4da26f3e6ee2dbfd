# Wraps a Lua module's source in a global function that runs it and returns the module.
# Usage: cmake -DINPUT=<module.lua> -DOUTPUT=<wrapped.lua> -DFUNCTION=<name> -P WrapLuaModule.cmake
file(READ "${INPUT}" moduleSource)
file(WRITE "${OUTPUT}.tmp" "function ${FUNCTION}()\n${moduleSource}\nend\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
