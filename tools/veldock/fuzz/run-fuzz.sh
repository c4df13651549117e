#!/bin/sh
# Builds the scenario fuzzer with clang, libFuzzer and the sanitizers, and runs it for a
# bounded time on a corpus seeded with the examples and the scenario tests.
#
#   tools/veldock/fuzz/run-fuzz.sh [SECONDS]      # default 60; BUILD_DIR=build/fuzz
set -eu
root=$(cd "$(dirname "$0")/../../.." && pwd)
seconds=${1:-60}
build=${BUILD_DIR:-$root/build/fuzz}
flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize=vptr -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVEL_BUILD_FUZZERS=ON -DVEL_BUILD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" --target veldock_fuzz

corpus="$build/fuzz-corpus"
mkdir -p "$corpus"
cp "$root"/examples/*.dock "$corpus"/
find "$root/tests/scenarios" -name '*.dock' -exec cp {} "$corpus"/ \;

ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  "$build/bin/veldock_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=4096 "$corpus"
