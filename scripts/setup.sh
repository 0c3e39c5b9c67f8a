#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, when missing.
# Runs as root, or through sudo for a normal user.
set -euo pipefail

# `setup.sh play` installs only what building and playing need; with no argument the
# test frameworks and the virtual display of the tests come too.
packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  fonts-dejavu-core fonts-nanum fonts-tlwg-garuda-ttf fonts-wqy-microhei
  nlohmann-json3-dev libcpp-httplib-dev libsqlite3-dev libcli11-dev
)
if [ "${1:-}" != play ]; then
  packages+=(googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth desktop-file-utils)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "setup: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
