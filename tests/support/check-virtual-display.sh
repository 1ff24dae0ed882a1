#!/bin/sh
# Checks with-virtual-display.sh: two runs at once get two working displays,
# each marked taken by a lock file in its server's name and closed to clients
# without the run's cookie; the command's exit
# status comes back and its X server and lock file are gone afterwards, also
# when the command fails; a server that cannot start is reported and the
# command does not run. Usage: check-virtual-display.sh
set -u
helper=$(cd "$(dirname "$0")" && pwd)/with-virtual-display.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

# Inside a run: the display, the pid of its server (a child of the helper) and
# the pid its lock file names.
report='echo "${DISPLAY#:} $(pgrep -P "$PPID" -x Xvfb) $( { tr -d " " <"/tmp/.X${DISPLAY#:}-lock"; } 2>/dev/null)"'

# Run A holds its display until released; run B starts meanwhile.
mkfifo "$scratch/a-ready" "$scratch/a-release"
"$helper" sh -c "if xdpyinfo >/dev/null; then $report; else echo none; fi >'$scratch/a-ready'; read _ <'$scratch/a-release'" &
run_a=$!
# Bounded: run A may never get as far as its command.
read -r display_a server_a locked_a <<EOT
$(timeout 60 head -n 1 "$scratch/a-ready")
EOT
# Run B also checks that a client without the run's cookie is turned away.
b=$("$helper" sh -c "xdpyinfo >/dev/null || exit 5; XAUTHORITY=/nonexistent xdpyinfo >/dev/null 2>&1 && exit 6; $report")
case $? in
  0) ;;
  6) fail "run B's display let in a client without its cookie" ;;
  *) fail "run B could not use its display" ;;
esac
timeout 60 sh -c "echo >'$scratch/a-release'"
wait "$run_a" || fail "run A ended with status $?"
read -r display_b server_b locked_b <<EOT
$b
EOT
[ -n "$server_a" ] && [ -n "$server_b" ] || fail "a run saw no display or no server"
[ "$display_a" != "$display_b" ] || fail "both runs got display :$display_a"
[ "$locked_a" = "$server_a" ] && [ "$locked_b" = "$server_b" ] || fail "a display's lock file does not name its server"
for server in "$server_a" "$server_b"; do
  ! kill -0 "$server" 2>/dev/null || fail "X server $server still runs after its run ended"
done
# Another run may have taken a number since; only a lock naming our server is stale.
for run in "$display_a $server_a" "$display_b $server_b"; do
  set -- $run
  [ -n "${2-}" ] || continue
  [ "$( { tr -d ' ' <"/tmp/.X$1-lock"; } 2>/dev/null)" != "$2" ] || fail "the lock file of display :$1 outlived its run"
done
[ $status -eq 0 ] && echo "ok: runs side by side got displays :$display_a and :$display_b, both servers ended"

# A failing command: its status comes back and its server still ends.
server=
"$helper" sh -c "$report >'$scratch/failing'; exit 7"
failed=$?
read -r _ server <"$scratch/failing"
[ "$failed" -eq 7 ] || fail "a command that ended with 7 came back as $failed"
[ -n "$server" ] || fail "the failing run saw no server"
! kill -0 "$server" 2>/dev/null || fail "X server $server still runs after its command failed"
[ "$failed" -eq 7 ] && echo "ok: a failing command's status comes back and its server ends"

# A lock left by a server that died (it names no live process) is taken over
# by the run that gets its display. The display a run gets is free again once
# it ends, so the next run gets the same number unless another run took it.
probe=$("$helper" sh -c 'echo "${DISPLAY#:}"')
dead=$(sh -c 'echo $$')
if [ -n "$probe" ] && (set -C && printf '%10d\n' "$dead" >"/tmp/.X$probe-lock") 2>/dev/null; then
  read -r display server locked <<EOT
$("$helper" sh -c "$report")
EOT
  if [ "$display" = "$probe" ]; then
    [ -n "$server" ] && [ "$locked" = "$server" ] || fail "a stale lock kept the run from marking display :$probe"
    [ "$locked" = "$server" ] && echo "ok: a stale lock of display :$probe was taken over"
  else
    echo "note: display :$probe was taken meanwhile; the stale lock case was not checked"
  fi
  [ "$( { tr -d ' ' <"/tmp/.X$probe-lock"; } 2>/dev/null)" != "$dead" ] || rm -f "/tmp/.X$probe-lock"
fi

# No X server: reported, and the command never runs.
mkdir "$scratch/bin"
printf '#!/bin/sh\necho "no screens found" >&2\nexit 1\n' >"$scratch/bin/Xvfb"
chmod +x "$scratch/bin/Xvfb"
PATH="$scratch/bin:$PATH" "$helper" touch "$scratch/ran" 2>"$scratch/no-server.log" && fail "a run without a server succeeded"
grep -q "Xvfb did not start" "$scratch/no-server.log" || fail "a server that did not start went unreported"
[ ! -e "$scratch/ran" ] || fail "the command ran without a display"
echo "ok: a server that cannot start is reported and the command does not run"
exit $status
