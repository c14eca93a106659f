#!/usr/bin/env bash
# Builds the game (Release) and opens its menus; with arguments, runs qor with
# those instead (for example --fly SARN-MAP.dll SARN.MIS 0 flies a mission at
# once).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release -DQOR_TESTS=OFF
cmake --build build/run
bin=build/run/bin
# The programs run in the output folder, as an installed game does.
cd "$bin"
exec ./qor "$@"
