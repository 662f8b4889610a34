#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, skipping
# the package manager entirely when everything is already present. The test build
# links with lld. The tests that play the game run it on an X server of their own
# (Xvfb with the evilwm window manager), drive it with xdotool and take
# screenshots with ImageMagick's import.
# With --bench, also what only the benchmark program uses: Google Benchmark, the
# two JSON libraries it measures against, and a real JSON document (nodejs-doc).
# With --fuzz, also what `make fuzz` builds with: clang, its libFuzzer runtime and the symbolizer.
set -euo pipefail

packages=(
  build-essential cmake pkg-config lld
  libsdl2-dev libopenal-dev libvorbis-dev libfreetype-dev libfmt-dev libstb-dev zlib1g-dev
  libgtest-dev libgl-dev libgl1-mesa-dri libegl1 libegl-mesa0 libopenal1
  xvfb evilwm xdotool imagemagick
)
if [ "${1:-}" = --bench ]; then
  packages+=(libbenchmark-dev nlohmann-json3-dev rapidjson-dev nodejs-doc)
elif [ "${1:-}" = --fuzz ]; then
  # Clang 16, not the default 14: clang 14 cannot compile the standard library's ranges views that the game uses.
  packages+=(clang-16 libclang-rt-16-dev llvm-16)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg -s "$package" >/dev/null 2>&1; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_prefix=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_prefix=(sudo)
fi

echo "Installing: ${missing[*]}"
"${sudo_prefix[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_prefix[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
