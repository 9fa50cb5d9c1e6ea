# Included by the top-level CMakeLists.txt when ESTOQUE_FUZZ is on.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "ESTOQUE_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++-N, N as in scripts/clang-version")
endif()
# The llvm tools of the same release as the compiler (llvm-symbolizer names the lines of a crash).
string(REGEX MATCH "^[0-9]+" ESTOQUE_CLANG_MAJOR "${CMAKE_CXX_COMPILER_VERSION}")
set(ESTOQUE_LLVM_BIN "/usr/lib/llvm-${ESTOQUE_CLANG_MAJOR}/bin")
if(NOT CMAKE_BUILD_TYPE)
  add_compile_options(-O1 -g)  # asserts stay on; fast enough for many runs a second
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                    -fno-sanitize-recover=all)
# The standard library checks its own bounds, and a vector read past its size (within its capacity)
# is an error too.
add_compile_definitions(_GLIBCXX_ASSERTIONS _GLIBCXX_SANITIZE_VECTOR)
add_link_options(-fsanitize=address,undefined)

add_subdirectory(core)
add_subdirectory(engine)
add_subdirectory(terminal)
add_subdirectory(toolkit)
add_subdirectory(store)
add_subdirectory(fuzz)
