#!/usr/bin/env bash
# Runs the studio's browser tests against BUILD_DIR's veldock (default build/debug), run by
# ctest as `browser`; screenshots go to BUILD_DIR/browser-tests. Skipped (exit 77) when node,
# chromium or the locked npm packages are missing; --install installs those packages. With
# --bench after BUILD_DIR it runs the timings of bench.mjs instead (use a Release build).
#   tests/browser/run.sh --install
#   tests/browser/run.sh [BUILD_DIR] [--bench]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ "${1:-}" = --install ]; then
  cd "$here" && exec npm ci --ignore-scripts --no-audit --no-fund
fi
build="$(cd "${1:-build/debug}" && pwd)"
skip() { echo "browser: skipped, $1"; exit 77; }
command -v node >/dev/null 2>&1 || skip "node is not installed (Debian package nodejs)"
[ -n "${CHROMIUM:-}" ] || command -v chromium >/dev/null 2>&1 ||
  command -v chromium-browser >/dev/null 2>&1 || skip "chromium is not installed (Debian package chromium)"
[ -d "$here/node_modules" ] || skip "the npm packages are not installed (tests/browser/run.sh --install)"
script="$here/studio.test.mjs"
if [ "${2:-}" = "--bench" ]; then
  script="$here/bench.mjs"
fi
VELDOCK="$build/bin/veldock" OUT="$build/browser-tests" timeout 300 node "$script"
