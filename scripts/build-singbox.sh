#!/bin/sh
# Builds the pinned sing-box release (scripts/singbox-version) with Go into
# .deps/sing-box/, where CMake finds it. Does nothing when that build is already
# there; without Go it says how to get sing-box and ends without failing.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/singbox-version"

out="$root/.deps/sing-box"
stamp="$out/stamp"
# Position-independent, so the kernel can place it anywhere (ASLR), as distributions build Go programs.
buildmode=pie
wanted="$SINGBOX_VERSION $SINGBOX_TAGS $buildmode"
if [ -x "$out/sing-box" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$wanted" ]; then
  echo "sing-box $SINGBOX_VERSION is built: $out/sing-box"
  exit 0
fi

go=$(command -v go 2>/dev/null || true)
[ -n "$go" ] || [ ! -x /usr/local/go/bin/go ] || go=/usr/local/go/bin/go
if [ -z "$go" ]; then
  cat >&2 <<MSG
No Go toolchain found, so sing-box was not built. MorvaVPN builds without it, but
only the demo account can connect until the payload holds sing-box. Either install
Go (https://go.dev/doc/install) and run this script again, or build sing-box
$SINGBOX_VERSION with the tags $SINGBOX_TAGS yourself and configure with
  cmake --preset default -DMORVA_SINGBOX=/path/to/sing-box
MSG
  exit 0
fi

echo "Building sing-box $SINGBOX_VERSION ($SINGBOX_TAGS) with $("$go" version)"
mkdir -p "$out"
rm -f "$stamp"
GOBIN="$out" GOFLAGS=-buildvcs=false "$go" install -trimpath -buildmode=$buildmode \
  -ldflags "-s -w -X github.com/sagernet/sing-box/constant.Version=${SINGBOX_VERSION#v}" \
  -tags "$SINGBOX_TAGS" "github.com/sagernet/sing-box/cmd/sing-box@$SINGBOX_VERSION"
echo "$wanted" > "$stamp"
"$out/sing-box" version | head -n 1
