#!/usr/bin/env bash
# Runs the studio's browser tests against BUILD_DIR's veldock (default build/debug), run by
# ctest as `browser`; screenshots go to BUILD_DIR/browser-tests. After BUILD_DIR, --bench runs
# the timings of bench.mjs instead (use a Release build), and --static DIR drives the studio
# that needs no server in DIR (the wasm preset writes build/wasm/studio) instead of
# `veldock serve` (ctest `browser_static`). Skipped (exit 77) when node, chromium, the locked
# npm packages or the static studio asked for are missing; --install installs those packages.
#   tests/browser/run.sh --install
#   tests/browser/run.sh [BUILD_DIR] [--bench] [--static DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ "${1:-}" = --install ]; then
  cd "$here" && exec npm ci --ignore-scripts --no-audit --no-fund
fi
build="$(cd "${1:-build/debug}" && pwd)"
shift || true
skip() { echo "browser: skipped, $1"; exit 77; }
script="$here/studio.test.mjs"
out="$build/browser-tests"
static=()
while [ $# -gt 0 ]; do
  case "$1" in
    --bench) script="$here/bench.mjs" ;;
    --static)
      [ -f "${2:-}/index.html" ] ||
        skip "no static studio at ${2:-} (cmake --workflow --preset wasm writes it)"
      static=(STATIC="$(cd "$2" && pwd)")
      out="$out/static"
      shift ;;
    *) echo "browser: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done
command -v node >/dev/null 2>&1 || skip "node is not installed (Debian package nodejs)"
[ -n "${CHROMIUM:-}" ] || command -v chromium >/dev/null 2>&1 ||
  command -v chromium-browser >/dev/null 2>&1 || skip "chromium is not installed (Debian package chromium)"
[ -d "$here/node_modules" ] || skip "the npm packages are not installed (tests/browser/run.sh --install)"
env VELDOCK="$build/bin/veldock" OUT="$out" "${static[@]}" timeout 300 node "$script"
