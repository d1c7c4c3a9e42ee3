#pragma once

namespace gh::detail {

// The file and line of a call, taken where a default argument `SourcePlace::Here()` is used. The
// compilers' built-ins stand in for std::source_location, which not every compiler the project
// builds with (the fuzz tree's clang) supports.
struct SourcePlace {
    const char* file = "";
    unsigned line = 0;

    static constexpr SourcePlace Here(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
        return SourcePlace{file, line};
    }
};

}  // namespace gh::detail
