#!/usr/bin/env bash
# Installs a built tree into a temporary prefix, moves the prefix elsewhere (so a path baked in
# at build time would break), then builds and runs against the moved copy: the consumer host,
# once with the README's find_package snippet and once with pkg-config, and the editor with its
# own objects (examples/own-objects) with its comparison test; then the Python package's test
# that the installed veldock loads the module installed beside it.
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
"$work/cmake-build/my_editor"

export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
# shellcheck disable=SC2046
c++ -o "$work/pc_host" "$here/main.cpp" \
  -DVEL_MODULE_PATH="\"$(pkg-config --variable=moduledir VELSchematicDocking)/libVELSchematicDocking.so\"" \
  $(pkg-config --cflags --libs VELSchematicDocking)
"$work/pc_host"
"$prefix/bin/veldock" --version

cmake -S "$here/../../examples/own-objects" -B "$work/own-objects" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/own-objects" >/dev/null
ctest --test-dir "$work/own-objects" --output-on-failure

# Debian's interpreter, which the package is built for; bytecode and caches stay out of the tree.
# The rest of the Python tests run in ctest against the build tree (tests/python/run).
PYTHONPATH="$prefix/lib/python3/dist-packages" VEL_INSTALLED_PREFIX="$prefix" \
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -m pytest -q -p no:cacheprovider \
  -k installed_package "$here/../python"
