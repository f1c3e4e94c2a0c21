#!/usr/bin/env bash
# Builds everything and runs the whole test suite. Then the same suite again,
# built by clang with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ (the fuzz targets come with that build), and every fuzz
# target for a short while on its seed corpus.
#   QUORIX_SANITIZED=0   skips the sanitized build and the fuzz runs
#   QUORIX_SANITIZED=all runs the whole suite sanitized (by default: the
#                        protocol, common and server tests, which read what
#                        peers and files send, plus the fuzz targets)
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

# Sanitizer settings hold for the build too: test discovery runs the test
# programs. The suppression files say why each entry is there.
supp="$PWD/tests/sanitizers"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"

sanitized_targets="server test_protocol test_common test_server fuzz_frame fuzz_requests fuzz_ini fuzz_text1251 fuzz_console fuzz_client_messages"
if [ "${QUORIX_SANITIZED:-1}" = all ]; then sanitized_targets=""; fi

stage "sanitized build"
BUILD_DIR=build-sanitize BUILD_TARGETS="$sanitized_targets" \
  CMAKE_EXTRA_ARGS="-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUORIX_FUZZ=ON" \
  scripts/setup.sh
stage "sanitized tests"
if [ -n "$sanitized_targets" ]; then
  # Only the programs built above: ctest labels each test with its program.
  ctest --test-dir build-sanitize --output-on-failure -j2 --timeout 600 \
        -L "^($(echo $sanitized_targets | tr ' ' '|'))$"
else
  ctest --test-dir build-sanitize --output-on-failure -j2 --timeout 600
fi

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
