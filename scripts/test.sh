#!/usr/bin/env bash
# Builds everything and runs the whole test suite. Then the whole suite
# again, built by clang with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-sanitize/ (windows offscreen, the end-to-end test and the fuzz
# targets included), and every fuzz target for a short while on its seed
# corpus. CI runs this (.ci/run); from a cold start on 2 cores it has to stay
# within 45 minutes.
#   QUORIX_SANITIZED=0   skips the sanitized build, its tests and the fuzz runs
#   FUZZ_SECONDS=N       seconds per fuzz target (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
stage() { echo "== $1 ($((SECONDS / 60)) min $((SECONDS % 60)) s so far)"; }

stage "build"
scripts/setup.sh
stage "tests"
ctest --test-dir build --output-on-failure -j2 --timeout 300

[ "${QUORIX_SANITIZED:-1}" = 0 ] && exit 0

# Sanitizer settings for everything below (test discovery runs the test
# programs too). The suppression files say why each entry is there.
supp="$PWD/tests/sanitizers"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"

stage "sanitized build"
# Build type Sanitized: -O1 with line tables only (cmake/QuorixChecks.cmake),
# the test programs -O0 (tests/CMakeLists.txt); no benchmarks or load
# generator, which no test runs. Tests are listed when ctest starts rather
# than by running every program at build time.
BUILD_DIR=build-sanitize BUILD_TYPE=Sanitized \
  CMAKE_EXTRA_ARGS="-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUORIX_FUZZ=ON -DQUORIX_SPEED_TOOLS=OFF -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST" \
  scripts/setup.sh
stage "sanitized tests"
ctest --test-dir build-sanitize --output-on-failure -j2 --timeout 900

stage "fuzzing"
artifacts="$PWD/build-sanitize/fuzz-artifacts"
mkdir -p "$artifacts"
for target in build-sanitize/fuzz/fuzz_*; do
  name="${target##*/fuzz_}"
  scratch="$(mktemp -d)"
  # New inputs go to the scratch folder; the corpus in the sources stays.
  inputs=("$scratch")
  for folder in corpus regressions; do
    [ -d "tests/fuzz/$folder/$name" ] && inputs+=("tests/fuzz/$folder/$name")
  done
  echo "-- fuzz_$name"
  if ! "$target" -max_total_time="${FUZZ_SECONDS:-20}" -timeout=25 -rss_limit_mb=2048 \
         -artifact_prefix="$artifacts/$name-" -print_final_stats=1 \
         "${inputs[@]}" 2>"$scratch.log"; then
    tail -n 60 "$scratch.log"
    echo "fuzz_$name failed; the input is in $artifacts"
    rm -rf "$scratch" "$scratch.log"
    exit 1
  fi
  grep -E "^stat::number_of_executed_units|DONE" "$scratch.log" || true
  rm -rf "$scratch" "$scratch.log"
done
stage "done"
