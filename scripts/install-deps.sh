#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Minzaro need.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6dbus6 qt6-qpa-plugins
  libglib2.0-dev libcanberra-dev
  libgtest-dev libgmock-dev
  iproute2 util-linux gsettings-desktop-schemas
  qt6-charts-dev python3-dbusmock dbus-daemon
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
