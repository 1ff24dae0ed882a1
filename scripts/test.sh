#!/bin/sh
# Builds with warnings as errors and runs every test (two jobs at a time). As
# root it first builds the Debian package on the release preset, which the
# package test installs and purges again.
set -eu
cd "$(dirname "$0")/.."
if [ "$(id -u)" -eq 0 ] && [ -z "${MORVA_PACKAGE_DEB:-}" ]; then
  # A loopback address: the package test puts the stand-in service there,
  # behind a TLS front.
  MORVA_PACKAGE_SERVICE=https://127.0.0.1:8787
  MORVA_PACKAGE_DEB=$(./scripts/build-package.sh "$MORVA_PACKAGE_SERVICE")
  export MORVA_PACKAGE_DEB MORVA_PACKAGE_SERVICE
fi
cmake --preset ci
cmake --build --preset ci
ctest --preset ci -j2 --output-on-failure
