#!/bin/sh
# MORVA_PACKAGE_DEB=<package> MORVA_PACKAGE_SERVICE=<its https address> check-package.sh SOURCE_DIR
# Inspects the Debian package (contents, lintian, AppStream), installs it with
# apt-get, checks the installed files, owners and modes, the daemon the
# maintainer scripts put in place (and a connection through it in the test
# network), the programs on the terminal and on a virtual display, then purges it and checks that nothing is left outside the
# home folder. Runs in a network namespace of its own, so that the kill
# switch's firewall table it raises never reaches this machine's firewall. The
# package is purged at the end whatever happens.
set -eu

deb=${MORVA_PACKAGE_DEB:-}
source_dir=$1
if [ "$(id -u)" -ne 0 ]; then
  echo "installing a package needs root"
  [ "${MORVA_REQUIRE_ROOT_TESTS:-}" = 1 ] && exit 1 || exit 77
fi
if [ -z "$deb" ]; then
  echo "no package given: .ci/run builds one on the release preset and names it in MORVA_PACKAGE_DEB"
  [ "${MORVA_REQUIRE_ROOT_TESTS:-}" = 1 ] && exit 1 || exit 77
fi
if [ "${MORVA_PACKAGE_NETNS:-}" != 1 ]; then
  MORVA_PACKAGE_NETNS=1 exec unshare --net -- "$0" "$@"
fi
ip link set lo up

app_id=com.morvavpn.morvavpn
unit=/etc/systemd/system/com.morvavpn.helper.service
wants=/etc/systemd/system/multi-user.target.wants/com.morvavpn.helper.service
support=/opt/morvavpn
socket=/var/run/morvavpn-helper.sock
payload=/usr/lib/morvavpn
scratch=$(mktemp -d)
status=0

fail() { echo "FAIL: $*" >&2; status=1; }
ok() { echo "ok: $*"; }
expect() {  # expect DESCRIPTION COMMAND...
  what=$1
  shift
  if "$@"; then ok "$what"; else fail "$what"; fi
}

# Bounded, so that a maintainer script that hangs fails the test while there is
# still time to clean up.
purge() {
  if dpkg-query -W -f '${Status}' morvavpn 2>/dev/null | grep -q installed; then
    DEBIAN_FRONTEND=noninteractive timeout 180 apt-get purge -y morvavpn >"$scratch/purge.log" 2>&1 || {
      cat "$scratch/purge.log" >&2
      return 1
    }
  fi
}
cleanup() {
  if ! purge; then
    echo "the purge failed; ending what runs from $support and forcing the package out" >&2
    for program in "$support/morva-vpn-helper" "$support/sing-box"; do
      start-stop-daemon --stop --quiet --oknodo --retry KILL/5 --exec "$program" || true
    done
    timeout 180 dpkg --purge --force-all morvavpn >/dev/null 2>&1 || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

mode_owner() { stat -c '%a %U:%G' "$1" 2>/dev/null || echo missing; }
expect_mode() {  # expect_mode PATH MODE OWNER:GROUP
  actual=$(mode_owner "$1")
  [ "$actual" = "$2 $3" ] && ok "$1 is $2 $3" || fail "$1 is $actual, not $2 $3"
}
# Everything outside the homes, the package manager's records and /run (where
# the rest of the machine comes and goes); the socket is checked by name.
snapshot() {
  find /etc /opt /usr /var -xdev \
    \( -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/cache -o -path /var/log -o -path /var/tmp \) \
    -prune -o -print 2>/dev/null | sort
}

# --- the package as a file --------------------------------------------------
version=$(dpkg-deb -f "$deb" Version)
expect "the package is named morvavpn_${version}_amd64.deb" \
  [ "$(basename "$deb")" = "morvavpn_${version}_amd64.deb" ]
dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' >"$scratch/contents"
for file in usr/bin/MorvaVPN usr/bin/morvavpn-cli "$payload/morva-vpn-helper" "$payload/sing-box"; do
  expect "$file is in the package, root's and executable" grep -qx -- "-rwxr-xr-x root/root \./${file#/}" "$scratch/contents"
done
for file in "$payload/com.morvavpn.helper.service" usr/share/applications/$app_id.desktop \
  usr/share/metainfo/$app_id.metainfo.xml usr/share/icons/hicolor/scalable/apps/$app_id.svg \
  usr/share/doc/morvavpn/copyright usr/share/doc/morvavpn/changelog.gz \
  usr/share/man/man1/MorvaVPN.1.gz usr/share/man/man1/morvavpn-cli.1.gz; do
  expect "$file is in the package, root's and readable" grep -qx -- "-rw-r--r-- root/root \./${file#/}" "$scratch/contents"
done
for size in 16 24 32 48 64 128 256 512; do
  expect "the ${size}x$size icon is in the package" \
    grep -q "\./usr/share/icons/hicolor/${size}x$size/apps/$app_id.png$" "$scratch/contents"
done
expect "the App library is in the package's private folder" grep -q "\.$payload/libApp\.so\.1" "$scratch/contents"
expect "the package ships nothing in /opt or /etc (the scripts install the helper)" \
  sh -c "! grep -qE ' \./(opt|etc)/.' '$scratch/contents'"
depends=$(dpkg-deb -f "$deb" Depends)
expect "the dependencies come from dpkg-shlibdeps: $depends" \
  sh -c "echo '$depends' | grep -q 'libc6 (>= ' && echo '$depends' | grep -q 'libqt6widgets6' && echo '$depends' | grep -q 'libnftables1'"

dpkg-deb -x "$deb" "$scratch/tree"
expect "the metainfo lists this version's release" \
  grep -q "<release version=\"$version\"" "$scratch/tree/usr/share/metainfo/$app_id.metainfo.xml"
expect "appstreamcli validate accepts the metainfo" \
  appstreamcli validate --no-net "$scratch/tree/usr/share/metainfo/$app_id.metainfo.xml"
for size in 16 128 512; do
  geometry=$(/usr/bin/python3 -c 'import sys; from PIL import Image; print("%dx%d" % Image.open(sys.argv[1]).size)' \
    "$scratch/tree/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png")
  expect "the ${size}x$size icon is $geometry" [ "$geometry" = "${size}x$size" ]
done

lintian --fail-on error --tag-display-limit 0 "$deb" >"$scratch/lintian" 2>&1 && lintian_status=0 || lintian_status=$?
sed 's/^/  lintian: /' "$scratch/lintian"
expect "lintian finds no error" [ "$lintian_status" -eq 0 ]

# --- installed --------------------------------------------------------------
snapshot >"$scratch/before"
if DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb" >"$scratch/install.log" 2>&1; then
  ok "apt-get installs the package"
else
  cat "$scratch/install.log" >&2
  fail "apt-get installs the package"
  exit 1
fi
if [ ! -d /run/systemd/system ]; then
  expect "without a running systemd the installation says the daemon starts at the next boot" \
    grep -q "starts at the next boot" "$scratch/install.log"
fi

expect_mode "$support" 755 root:root
expect_mode "$support/morva-vpn-helper" 755 root:root
expect_mode "$support/sing-box" 755 root:root
expect_mode "$unit" 644 root:root
for name in morva-vpn-helper sing-box; do
  expect "$support/$name is the package's $name" cmp -s "$payload/$name" "$support/$name"
done
expect "the unit is the package's" cmp -s "$payload/com.morvavpn.helper.service" "$unit"
if [ -x /bin/systemctl ]; then
  expect "the unit is enabled" [ "$(readlink "$wants")" = "$unit" ]
fi

expect "MorvaVPN --version answers without a display" \
  sh -c "[ \"\$(env -u DISPLAY -u WAYLAND_DISPLAY MorvaVPN --version)\" = 'MorvaVPN $version' ]"
expect "MorvaVPN --help answers without a display" \
  sh -c "env -u DISPLAY -u WAYLAND_DISPLAY MorvaVPN --help | grep -q '^usage: MorvaVPN'"
expect "morvavpn-cli --version answers" sh -c "[ \"\$(morvavpn-cli --version)\" = 'morvavpn-cli $version' ]"

export MORVA_JOURNEY_OUT="$scratch/journey-connect"
# The installed daemon runs the installed sing-box in the test network of
# namespaces, for morvavpn-cli and for the installed program on a virtual display.
expect "connections of morvavpn-cli and of the program through the installed daemon carry traffic" \
  env PYTHONDONTWRITEBYTECODE=1 python3 "$source_dir/tests/package/connect_installed.py"

# The daemon as systemd would start it at boot: the unit's own command.
exec_start=$(sed -n 's/^ExecStart=//p' "$unit")
rm -f "$socket"
"$exec_start" >"$scratch/daemon.log" 2>&1 &
daemon=$!
for _ in $(seq 1 100); do [ -S "$socket" ] && break; sleep 0.1; done
expect "the installed daemon answers on $socket" sh -c "[ \"\$(morvavpn-cli status)\" = STOPPED ]"
expect "the daemon raises the kill switch" morvavpn-cli killswitch on
expect "the kill switch's table is in place" nft list table inet morvavpn_killswitch

export MORVAVPN=/usr/bin/MorvaVPN MORVA_JOURNEY_OUT="$scratch/journey-sign-in"
expect "the installed program reaches its sign-in screen on a virtual display" \
  "$source_dir/tests/journeys/journey-env.sh" "$source_dir/tests/journeys/journey_package.py"

# --- purged -----------------------------------------------------------------
if purge; then ok "apt-get purges the package"; else fail "apt-get purges the package"; fi
wait "$daemon" 2>/dev/null || true
expect "dpkg no longer knows the package" sh -c "! dpkg-query -W morvavpn >/dev/null 2>&1"
expect "the daemon has been stopped" sh -c "! kill -0 $daemon 2>/dev/null"
expect "the kill switch's table is gone" sh -c "! nft list table inet morvavpn_killswitch >/dev/null 2>&1"
for path in "$support" "$unit" "$wants" "$socket" "$payload"; do
  expect "$path is gone" sh -c "[ ! -e '$path' ] && [ ! -L '$path' ]"
done
snapshot >"$scratch/after"
left=$(comm -13 "$scratch/before" "$scratch/after")
expect "nothing of the package is left outside the homes${left:+: $left}" [ -z "$left" ]
exit $status
