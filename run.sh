#!/usr/bin/env bash
# Builds the game (Release) and flies a generated demo mission; with arguments,
# runs qor with those instead.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release -DQOR_TESTS=OFF
cmake --build build/run
bin=build/run/bin
# The programs run in the output folder, as an installed game does.
cd "$bin"
if [ "$#" -eq 0 ]; then
  exec ./qor --fly SARN-MAP.dll SARN.MIS 0
fi
exec ./qor "$@"
