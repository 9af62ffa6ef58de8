# Fuzz build: the whole library carries libFuzzer's coverage hooks together
# with AddressSanitizer and UndefinedBehaviorSanitizer; only the fuzz
# executables link the fuzzer's own main. Needs clang (the fuzzer runtime is
# clang's), in a build folder of its own.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VST_FUZZ needs clang: configure with "
                      "-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14")
endif()
if(VST_SANITIZE)
  message(FATAL_ERROR "VST_FUZZ brings its own sanitizers; leave VST_SANITIZE off")
endif()
set(VST_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined
    -fno-sanitize-recover=undefined -fno-omit-frame-pointer -gline-tables-only)
add_compile_options(${VST_FUZZ_FLAGS})
add_link_options(-fsanitize=address,undefined)
