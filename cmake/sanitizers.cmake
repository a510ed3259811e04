# Instruments every target below the including directory (core, window, tests alike):
#   PERFECT_SANITIZE:   AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer; a
#                       finding of either stops the program, so the test that met it fails.
#   PERFECT_BUILD_FUZZ: the same, plus libFuzzer's coverage counters; needs clang.
#   PERFECT_SANITIZE_THREAD: ThreadSanitizer, for the core and its tests only (Qt is not built
#                       for it, so the window would only report Qt's own accesses).
if(PERFECT_SANITIZE_THREAD)
  if(PERFECT_SANITIZE OR PERFECT_BUILD_FUZZ)
    message(FATAL_ERROR "PERFECT_SANITIZE_THREAD cannot be combined with AddressSanitizer")
  endif()
  if(PERFECT_BUILD_GUI OR PERFECT_BUILD_BENCH)
    message(FATAL_ERROR "PERFECT_SANITIZE_THREAD builds the core only: "
                        "configure with -DPERFECT_BUILD_GUI=OFF -DPERFECT_BUILD_BENCH=OFF")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  return()
endif()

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
