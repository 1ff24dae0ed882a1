#!/bin/sh
# Installs every Debian package MorvaVPN needs to build, run and test, then builds
# the pinned sing-box release with Go. Safe to run again: apt-get skips what is
# already there, and sing-box is rebuilt only when its version or tags change.
set -eu

packages="
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  qcoro-qt6-dev qtkeychain-qt6-dev nlohmann-json3-dev libsystemd-dev libnftables-dev
  libgl-dev libxkbcommon-dev libfontconfig-dev libxdamage-dev libpng-dev
  fonts-inter fonts-noto-color-emoji fonts-materialdesignicons-webfont qt6-translations-l10n
  at-spi2-core python3-pyatspi python3-pil qt6-l10n-tools
  xvfb xauth trayer xdotool x11-utils x11-apps
  dbus dbus-x11 gnome-keyring libsecret-tools
  policykit-1 perl python3
  iproute2 iperf3 openssl simple-obfs ca-certificates nftables
  dpkg-dev lintian appstream file
"

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
# shellcheck disable=SC2086
$SUDO apt-get install -y --no-install-recommends $packages

"$(dirname "$0")/build-singbox.sh"
