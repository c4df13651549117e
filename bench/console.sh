#!/usr/bin/env bash
# The console at scale: builds the bench preset's console and floor program, writes a generated
# scenario of SYMBOLS symbols (`veldock gen --symbols SYMBOLS --seed 3`) and a draw.io file of
# as many vertices (bench/make_drawio.py), then times, in ROUNDS rounds that take the rows in
# turn so that a loaded machine moves them alike:
#   read        reading the scenario file (cat), the least any command of the file costs
#   floor       the host build, docking and release of the same diagram without the console
#               (vel_console_floor; its peak holds the generated diagram, given apart)
#   run         veldock run FILE
#   run-json    veldock run --json OUT FILE
#   import-read reading the draw.io file (cat)
#   import      veldock import FILE -o OUT
#   import-json veldock run --json OUT of the imported scenario, whose every symbol has a file
#               parent that the JSON judges
# and prints one tab-separated row each: the median wall seconds, the median peak resident
# MiB (/usr/bin/time), and the seconds as a multiple of the row's reference (floor for the
# runs, import-read for the import).
#   bench/console.sh [SYMBOLS=1000000] [ROUNDS=3]
# BUILD_DIR picks another build directory; WORK_DIR keeps the files (default: a temporary one);
# BEFORE=path/to/veldock adds the rows run, run-json and import of that console too (an earlier
# build, to compare in the same rounds), marked "before".
set -euo pipefail
cd "$(dirname "$0")/.."

symbols="${1:-1000000}"
rounds="${2:-3}"
build="${BUILD_DIR:-build/bench}"
if [ -z "${BUILD_DIR:-}" ]; then
  cmake --preset bench >/dev/null
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEL_BUILD_BENCHMARKS=ON >/dev/null
fi
cmake --build "$build" --target veldock vel_console_floor >/dev/null
veldock="$build/bin/veldock"
floor="$build/bin/vel_console_floor"

work="${WORK_DIR:-$(mktemp -d)}"
[ -n "${WORK_DIR:-}" ] || trap 'rm -rf "$work"' EXIT
mkdir -p "$work"
"$veldock" gen --symbols "$symbols" --seed 3 --output "$work/big.dock"
bench/make_drawio.py "$symbols" "$work/big.drawio"

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')" >&2
echo "files: $(du -m "$work/big.dock" | cut -f1) MiB scenario, $(du -m "$work/big.drawio" | cut -f1) MiB draw.io" >&2

# Appends "seconds<TAB>peak_kib" of the command to $work/ROW.
timed() {
  local row="$1"
  shift
  /usr/bin/time -f '%e\t%M' -o "$work/$row.last" "$@" >/dev/null
  cat "$work/$row.last" >>"$work/$row"
}

rows=(read floor run run-json import-read import import-json)
if [ -n "${BEFORE:-}" ]; then
  rows+=(run-before run-json-before import-before)
fi
for row in "${rows[@]}"; do : >"$work/$row"; done
for ((round = 1; round <= rounds; ++round)); do
  echo "round $round of $rounds" >&2
  timed read cat "$work/big.dock"
  timed floor "$floor" "$symbols" 3
  timed run "$veldock" run "$work/big.dock"
  timed run-json "$veldock" run --json "$work/out.json" "$work/big.dock"
  timed import-read cat "$work/big.drawio"
  timed import "$veldock" import "$work/big.drawio" -o "$work/imported.dock"
  timed import-json "$veldock" run --json "$work/imported.json" "$work/imported.dock"
  if [ -n "${BEFORE:-}" ]; then
    timed run-before "$BEFORE" run "$work/big.dock"
    timed run-json-before "$BEFORE" run --json "$work/out.json" "$work/big.dock"
    timed import-before "$BEFORE" import "$work/big.drawio" -o "$work/imported.dock"
  fi
done

median() {  # column of $work/ROW
  cut -f"$2" "$work/$1" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'
}
reference_of() {
  case "$1" in
    run | run-json | run-before | run-json-before) echo floor ;;
    import | import-before) echo import-read ;;
    *) echo "" ;;
  esac
}
printf 'row\tseconds\tpeak_mib\tx_reference\n'
for row in "${rows[@]}"; do
  seconds="$(median "$row" 1)"
  peak="$(median "$row" 2)"
  reference="$(reference_of "$row")"
  ratio="-"
  if [ -n "$reference" ]; then
    ratio="$(awk -v a="$seconds" -v b="$(median "$reference" 1)" \
      'BEGIN {if (b > 0) printf "%.2f", a / b; else printf "-"}')"
  fi
  printf '%s\t%s\t%d\t%s\n' "$row" "$seconds" "$((peak / 1024))" "$ratio"
done
