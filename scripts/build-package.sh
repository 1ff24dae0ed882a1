#!/bin/sh
# Builds the Debian package on the release preset for the service at the given
# https address: only what the package holds is built, then CPack makes
# build/release/morvavpn_<version>_amd64.deb and this script prints its path.
#   scripts/build-package.sh https://<host>[:port]
set -eu
cd "$(dirname "$0")/.."
[ $# -eq 1 ] || { echo "usage: $0 https://<host>[:port]" >&2; exit 2; }

cmake --preset release -DMORVA_API_BASE_URL="$1" >&2
cmake --build --preset release --target MorvaVPN morvavpn-cli helper_payload package_files >&2
rm -f build/release/morvavpn_*.deb
(cd build/release && cpack -G DEB -B "$PWD" >&2)
deb=$(ls build/release/morvavpn_*_amd64.deb)
echo "$PWD/$deb"
