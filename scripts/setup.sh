#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the run command need.
# Idempotent: does nothing (and says nothing) when everything is already there.
set -euo pipefail

packages=(
  g++ cmake make pkg-config clang libclang-rt-14-dev libasan8 libubsan1
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-image-formats-plugins libqt6svg6-dev libqt6sql6-sqlite
  libqcustomplot-dev libzint-dev libsqlite3-dev libsodium-dev sqlite3
  xvfb xauth x11-utils xdotool fonts-dejavu-core
  zbar-tools poppler-utils python3 python3-xlrd libxml2-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
