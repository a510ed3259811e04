# Instruments every target below the including directory (core, window, tests alike):
#   PERFECT_SANITIZE:   AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer; a
#                       finding of either stops the program, so the test that met it fails.
#   PERFECT_BUILD_FUZZ: the same, plus libFuzzer's coverage counters; needs clang.
set(_perfect_sanitizers address,undefined)
if(PERFECT_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "PERFECT_BUILD_FUZZ needs clang (libFuzzer); "
                        "configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  set(_perfect_sanitizers fuzzer-no-link,${_perfect_sanitizers})
endif()
add_compile_options(-fsanitize=${_perfect_sanitizers} -fno-omit-frame-pointer
                    -fno-sanitize-recover=all)
add_link_options(-fsanitize=address,undefined)
