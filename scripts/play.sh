#!/usr/bin/env bash
# Sets up, builds and starts the game in a window. Extra arguments go to the game.
# Neither the tests nor their frameworks are needed for this.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh play
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENLIT_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target quenlit
exec ./build/app/quenlit "$@"
