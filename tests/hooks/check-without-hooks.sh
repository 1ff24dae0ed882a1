#!/bin/sh
# check-without-hooks.sh --with PROGRAM --without FILE...
# Every FILE after --without must hold no trace of the test hooks (their
# symbols or the names of the variables they read), in its symbol tables or
# anywhere among its strings. PROGRAM, built with the hooks, must hold them:
# otherwise this check would be blind to them.
set -eu
pattern='MORVA_TEST_|testHookOptions|applyTestHooks'

traces() {
  { nm -C "$1" 2>/dev/null || true; nm -D -C "$1" 2>/dev/null || true; strings -a "$1"; } | grep -E "$pattern" | sort -u
}

[ "${1:-}" = --with ] && [ $# -ge 4 ] && [ "$3" = --without ] || {
  echo "usage: $0 --with PROGRAM --without FILE..." >&2
  exit 2
}
with=$2
shift 3

if [ -z "$(traces "$with")" ]; then
  echo "FAIL: $with was built with the hooks, yet none is found in it" >&2
  exit 1
fi
status=0
for file in "$@"; do
  found=$(traces "$file" | cut -c1-160 | head -n 20)
  if [ -n "$found" ]; then
    echo "FAIL: $file holds traces of the test hooks:" >&2
    echo "$found" >&2
    status=1
  else
    echo "ok: $file holds no trace of the test hooks"
  fi
done
exit $status
