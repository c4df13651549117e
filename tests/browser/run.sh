#!/usr/bin/env bash
# Runs the studio's browser tests against BUILD_DIR's veldock (default build/debug); installs
# the locked npm packages when they are absent. Screenshots go to BUILD_DIR/browser-tests.
# After BUILD_DIR, --bench runs the timings of bench.mjs instead (use a Release build), and
# --static DIR drives the studio that needs no server in DIR (the wasm preset writes
# build/wasm/studio) instead of `veldock serve`.
#   tests/browser/run.sh build/debug --static build/wasm/studio
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-build/debug}" && pwd)"
shift || true
script="$here/studio.test.mjs"
out="$build/browser-tests"
static=()
while [ $# -gt 0 ]; do
  case "$1" in
    --bench) script="$here/bench.mjs" ;;
    --static)
      [ -f "${2:-}/index.html" ] || { echo "browser: no static studio at ${2:-} (cmake --workflow --preset wasm)" >&2; exit 2; }
      static=(STATIC="$(cd "$2" && pwd)")
      out="$out/static"
      shift ;;
    *) echo "browser: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done
if [ ! -d "$here/node_modules" ]; then
  (cd "$here" && npm ci --ignore-scripts --no-audit --no-fund)
fi
env VELDOCK="$build/bin/veldock" OUT="$out" "${static[@]}" timeout 300 node "$script"
