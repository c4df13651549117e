#!/usr/bin/env bash
# Runs the studio's browser tests against BUILD_DIR's veldock (default build/debug); installs
# the locked npm packages when they are absent. Screenshots go to BUILD_DIR/browser-tests.
# The same tests then run against the studio that needs no server, STATIC_DIR (default
# build/wasm/studio, written by the wasm preset), when it has been built.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-build/debug}" && pwd)"
static="${2:-$here/../../build/wasm/studio}"
if [ ! -d "$here/node_modules" ]; then
  (cd "$here" && npm ci --ignore-scripts --no-audit --no-fund)
fi
VELDOCK="$build/bin/veldock" OUT="$build/browser-tests" timeout 120 node "$here/studio.test.mjs"
if [ ! -f "$static/index.html" ]; then
  echo "static studio skipped: no $static/index.html (cmake --workflow --preset wasm writes it)"
  exit 0
fi
VELDOCK="$build/bin/veldock" STATIC="$(cd "$static" && pwd)" OUT="$build/browser-tests/static" \
  timeout 120 node "$here/studio.test.mjs"
