#!/usr/bin/env bash
# Sets up, builds and runs every test. QUENLIT_SANITIZE=1 builds with ASan+UBSan
# into a separate build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

build=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENLIT_TESTS=ON)
if [ "${QUENLIT_SANITIZE:-0}" = 1 ]; then
  build=build-asan
  flags=(-DCMAKE_BUILD_TYPE=Debug -DQUENLIT_SANITIZE=ON -DQUENLIT_TESTS=ON)
fi
if [ "${CI:-}" = true ]; then
  flags+=(-DQUENLIT_WERROR=ON)
fi

cmake -S . -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
