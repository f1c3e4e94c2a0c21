#!/usr/bin/env bash
# Installs what the build and the tests need (only what is missing), then
# configures and builds into build/ (or $BUILD_DIR). Compilers go through
# ccache when it is there, so repeated builds (CI, the sanitized build dir)
# only compile what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake ninja-build pkg-config
          qt6-base-dev libqt6sql6-sqlite qt6-multimedia-dev
          libsodium-dev liburing-dev libcurl4-openssl-dev libssl-dev openssl libgtest-dev libbenchmark-dev
          sqlite3 python3 python3-aiosmtpd socat expect telnet xvfb xauth
          adwaita-icon-theme fonts-noto-color-emoji libx11-dev xdotool xclip openbox
          ccache clang desktop-file-utils appstream)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
build="${BUILD_DIR:-build}"
# Extra configure arguments (compiler, checking modes) come from the caller.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
      "${launcher[@]}" ${CMAKE_EXTRA_ARGS:-} >/dev/null
# BUILD_TARGETS (space separated) builds only those; everything otherwise.
targets=()
for t in ${BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
