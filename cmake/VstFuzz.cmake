# Fuzz build: the sanitizer build (VST_SANITIZE, turned on here) whose library
# also carries libFuzzer's coverage hooks; only the fuzz executables link the
# fuzzer's own main. One such build serves the test suites and the fuzz
# targets. Needs clang (the fuzzer runtime is clang's).
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VST_FUZZ needs clang: configure with "
                      "-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14")
endif()
set(VST_SANITIZE ON)
# Line tables are all a sanitizer report needs to name file and line; full
# debug information would double the compile and link time of this build.
add_compile_options(-gline-tables-only)
# The hooks go on the code a fuzz target runs (the libraries and the
# harnesses), not on the tests or tools, which no fuzzer drives: they cost
# a fifth of a sanitized compile.
set(VST_FUZZ_HOOKS -fsanitize=fuzzer-no-link)
# lld links the many sanitized executables several times faster than ld.bfd.
find_program(VST_LLD NAMES ld.lld-14 ld.lld)
if(VST_LLD)
  add_link_options(-fuse-ld=lld)
endif()
