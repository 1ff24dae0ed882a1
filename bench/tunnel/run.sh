#!/bin/sh
# Runs the tunnel bench against a build folder: bench/tunnel/run.sh build/ci [--seconds N] [--only cost] [--rounds N]
# (after building morvavpn-cli and e2e-helper there). Needs root.
set -eu
build=$(cd "${1:?usage: run.sh BUILD_DIR [--seconds N]}" && pwd)
shift
here=$(cd "$(dirname "$0")" && pwd)
# The sing-box that scripts/build-singbox.sh builds, unless MORVA_SINGBOX names another.
MORVA_SINGBOX="${MORVA_SINGBOX:-$here/../../.deps/sing-box/sing-box}" MORVA_E2E_HELPER="$build/tests/e2e/e2e-helper" MORVA_CLI="$build/cli/morvavpn-cli" \
  exec python3 "$here/bench_tunnel.py" "$@"
