#!/usr/bin/env bash
# Runs the studio's browser tests against BUILD_DIR's veldock (default build/debug); installs
# the locked npm packages when they are absent. Screenshots go to BUILD_DIR/browser-tests.
# With --bench after BUILD_DIR it runs the timings of bench.mjs instead (use a Release build).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-build/debug}" && pwd)"
if [ ! -d "$here/node_modules" ]; then
  (cd "$here" && npm ci --ignore-scripts --no-audit --no-fund)
fi
script="$here/studio.test.mjs"
if [ "${2:-}" = "--bench" ]; then
  script="$here/bench.mjs"
fi
VELDOCK="$build/bin/veldock" OUT="$build/browser-tests" timeout 300 node "$script"
