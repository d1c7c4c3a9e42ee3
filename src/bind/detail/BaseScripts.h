#pragma once
#include <cstddef>

namespace gh::detail {

// The binding layer's own scripts, compiled in from src/bind/lua (see BaseScripts.cmake).
struct BaseScript {
    const char* path;  // "Lua/bind/<file>.lua"
    const unsigned char* bytes;
    size_t size;
};
extern const BaseScript kBaseScripts[];
extern const size_t kBaseScriptCount;

}  // namespace gh::detail
