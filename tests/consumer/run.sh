#!/usr/bin/env bash
# Installs a built tree into a temporary prefix, moves the prefix elsewhere (so a path baked in
# at build time would break), then builds and runs the consumer host against the moved copy:
# once with find_package, once with pkg-config.
#   tests/consumer/run.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/staged" >/dev/null
mv "$work/staged" "$work/prefix"
prefix="$work/prefix"
test -f "$prefix/share/man/man1/veldock.1" || { echo "veldock.1 is not installed" >&2; exit 1; }
"$prefix/bin/veldock" --version

cmake -S "$here" -B "$work/cmake-build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
"$work/cmake-build/consumer_host"

export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
# shellcheck disable=SC2046
c++ -o "$work/pc_host" "$here/main.cpp" \
  -DVEL_MODULE_PATH="\"$(pkg-config --variable=moduledir VELSchematicDocking)/libVELSchematicDocking.so\"" \
  $(pkg-config --cflags --libs VELSchematicDocking)
"$work/pc_host"
"$prefix/bin/veldock" --version
