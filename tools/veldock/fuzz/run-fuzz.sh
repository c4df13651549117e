#!/bin/sh
# Builds the scenario and importer fuzzers with clang, libFuzzer and the sanitizers, and runs
# them for a bounded time in all (two thirds of it the scenario fuzzer) on corpora seeded with
# the examples and scenario tests, and with the hand-written diagram files.
#
#   tools/veldock/fuzz/run-fuzz.sh [SECONDS]      # default 60; BUILD_DIR=build/fuzz
set -eu
root=$(cd "$(dirname "$0")/../../.." && pwd)
seconds=${1:-60}
import_seconds=$((seconds / 3))
scenario_seconds=$((seconds - import_seconds))
build=${BUILD_DIR:-$root/build/fuzz}
flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize=vptr -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVEL_BUILD_FUZZERS=ON -DVEL_BUILD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" --target veldock_fuzz veldock_fuzz_import

corpus="$build/fuzz-corpus"
mkdir -p "$corpus"
cp "$root"/examples/*.dock "$corpus"/
find "$root/tests/scenarios" -name '*.dock' -exec cp {} "$corpus"/ \;

ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  "$build/bin/veldock_fuzz" -max_total_time="$scenario_seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=4096 "$corpus"

import_corpus="$build/fuzz-import-corpus"
mkdir -p "$import_corpus"
cp "$root"/tests/import/*.drawio "$root"/tests/import/*.graphml "$import_corpus"/
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  "$build/bin/veldock_fuzz_import" -max_total_time="$import_seconds" -timeout=10 \
  -rss_limit_mb=2048 -max_len=16384 "$import_corpus"
