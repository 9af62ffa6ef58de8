#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need.
# Only missing packages are installed; with everything present this takes
# well under two seconds. With --fuzz (or VST_FUZZ=1) it adds clang with its
# fuzzer and sanitizer runtimes, its OpenMP and its linker, for the fuzz
# build (CI's one sanitizer build).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qtbase5-dev libqt5opengl5-dev qttools5-dev-tools
  libgl1-mesa-dev libglu1-mesa-dev libglew-dev
  libfreeimage-dev
  libopencv-videoio-dev
  libcollada-dom-dev libboost-dev
  libftgl-dev fonts-nanum fonts-dejavu-core
  zlib1g-dev libminizip-dev
  libcgal-dev
  libassimp-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool libgl1-mesa-dri mesa-utils
  desktop-file-utils libxml2-utils shared-mime-info
  python3 librsvg2-bin lld
)

if [ "${1:-}" = "--fuzz" ] || [ "${VST_FUZZ:-0}" = "1" ]; then
  PACKAGES+=(clang-14 libclang-rt-14-dev libomp-14-dev lld-14)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
