# The warnings of the project's own code, shared by the main build and the fuzz project. Headers of
# the libraries we use come in as system headers, so none of this reaches them.
option(GAMEHOST_WERROR "Treat warnings in the project's own code as errors" ON)

set(GH_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)
if(GAMEHOST_WERROR)
  list(APPEND GH_WARNINGS -Werror)
endif()
# GCC 12 reports a bogus overlap inside libstdc++'s char_traits when it inlines some std::string
# assignments and replacements at -O2 (GCC bug 105329, fixed in GCC 13). The warning points into the
# library, never at our code, so it is switched off for that compiler alone.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND GH_WARNINGS -Wno-restrict)
endif()
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${GH_WARNINGS}>")
