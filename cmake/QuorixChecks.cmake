# Build-wide checking modes, chosen at configure time:
#   QUORIX_SANITIZE  every target with AddressSanitizer and
#                    UndefinedBehaviorSanitizer (the CI's second build);
#   QUORIX_FUZZ      libFuzzer targets under tests/fuzz (clang only), with
#                    the libraries instrumented for coverage and sanitizers.
# Without QUORIX_FUZZ the fuzz entry points are still built with a small
# driver that replays the seed corpora and the kept reproducers as tests.
#
# Build type Sanitized (-DCMAKE_BUILD_TYPE=Sanitized, clang): light
# optimisation and line tables only. The sanitizers' reports keep file and
# line, and the instrumented build of the whole suite spends less time in
# the optimiser and writes far less debug information than with -O2 -g.

option(QUORIX_SANITIZE "Build everything with ASan and UBSan" OFF)
option(QUORIX_FUZZ "Build the libFuzzer targets (clang only)" OFF)

set(quorix_sanitizers -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)

if(QUORIX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QUORIX_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link ${quorix_sanitizers})
  add_link_options(${quorix_sanitizers})
elseif(QUORIX_SANITIZE)
  add_compile_options(${quorix_sanitizers})
  add_link_options(${quorix_sanitizers})
endif()

# Plain variables: CMake itself puts empty cache entries for a new build
# type's flags in place before this runs.
set(quorix_sanitized_flags "-O1 -gline-tables-only")
set(CMAKE_CXX_FLAGS_SANITIZED "${quorix_sanitized_flags}")
set(CMAKE_C_FLAGS_SANITIZED "${quorix_sanitized_flags}")
