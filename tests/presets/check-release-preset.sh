#!/bin/sh
# check-release-preset.sh SOURCE_DIR
# Configures the release preset in scratch folders: without a service address,
# with an http one, with a demo account or with the tests it must fail and say
# why; with an https one it must succeed with no demo account, no tests,
# benchmarks or hooks, and stripped programs and libraries.
set -u
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$source_dir" || exit 1
status=0

configure() {  # configure NAME [ARGS...]: log in $scratch/NAME.log
  name=$1
  shift
  cmake --preset release -B "$scratch/$name" "$@" >"$scratch/$name.log" 2>&1
}

expect_refusal() {  # expect_refusal NAME REASON [ARGS...]
  name=$1
  reason=$2
  shift 2
  if configure "$name" "$@"; then
    echo "FAIL: release configure with $name succeeded" >&2
    status=1
  elif ! grep -q "$reason" "$scratch/$name.log"; then
    echo "FAIL: release configure with $name failed without saying why:" >&2
    cat "$scratch/$name.log" >&2
    status=1
  else
    echo "ok: release configure with $name fails and says why"
  fi
}

expect_cache() {  # expect_cache NAME ENTRY
  if ! grep -qxF "$2" "$scratch/$1/CMakeCache.txt"; then
    echo "FAIL: the release cache lacks $2" >&2
    status=1
  fi
}

https=-DMORVA_API_BASE_URL=https://api.example.com
expect_refusal no-address "needs the service's https address"
expect_refusal http-address "needs the service's https address" -DMORVA_API_BASE_URL=http://api.example.com
expect_refusal demo-account "has no demo account" "$https" -DMORVA_DEMO_EMAIL=demo@morvavpn.example
expect_refusal tests "has no tests" "$https" -DMORVA_BUILD_TESTS=ON

if ! configure https-address "$https"; then
  echo "FAIL: release configure with an https address failed:" >&2
  cat "$scratch/https-address.log" >&2
  exit 1
fi
for entry in MORVA_API_BASE_URL:STRING=https://api.example.com MORVA_DEMO_EMAIL:STRING= \
  MORVA_DEMO_PASSWORD:STRING= MORVA_BUILD_TESTS:BOOL=OFF MORVA_BUILD_BENCH:BOOL=OFF \
  MORVA_TEST_HOOKS:BOOL=OFF CMAKE_EXE_LINKER_FLAGS:STRING=-s CMAKE_SHARED_LINKER_FLAGS:STRING=-s; do
  expect_cache https-address "$entry"
done
[ $status -eq 0 ] && echo "ok: release configure with an https address has the release settings"
exit $status
