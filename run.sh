#!/usr/bin/env bash
# Builds the game (Release) and runs it on the demo content the build generates.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release -DQOR_TESTS=OFF
cmake --build build/run
bin=build/run/bin
# The programs run in the output folder, as an installed game does.
for program in qor dev_demo pel_demo; do
  if [ -x "$bin/$program" ]; then
    cd "$bin"
    exec "./$program" "$@"
  fi
done
echo "Nothing to run yet." >&2
exit 1
