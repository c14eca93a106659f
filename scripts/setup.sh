#!/usr/bin/env bash
# Installs what the build needs on a Debian machine, when it is missing.
set -euo pipefail
# clang with its sanitizer and fuzzer runtimes builds the sanitized tests and
# the fuzz targets; lld links every build; iproute2 makes the network
# namespaces of the tests that run programs as machines on a real network.
packages=(cmake ninja-build g++ clang libclang-rt-dev lld libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev zlib1g-dev libsodium-dev pkg-config
          xvfb xauth mesa-utils libgl1-mesa-dri
          libegl-dev libgl-dev libopengl-dev libegl-mesa0 python3 iproute2)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
