"""A connection through the installed daemon and the installed sing-box: the
test network's client namespace runs /opt/morvavpn/morva-vpn-helper as the unit
would, morvavpn-cli connects to a real proxy server, the target's page comes
through the tunnel, and the disconnect takes it down again.

Run by check-package.sh while the package is installed, as root."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import testnet  # noqa: E402
from testnet import wait_until  # noqa: E402
from tunnel_world import TunnelWorld  # noqa: E402

DAEMON = "/opt/morvavpn/morva-vpn-helper"
SOCKET = "/var/run/morvavpn-helper.sock"
PAGE = f"http://{testnet.TARGET_ADDR}/"


def main():
    os.environ.setdefault("MORVA_SINGBOX", "/opt/morvavpn/sing-box")
    os.environ.setdefault("MORVA_CLI", "/usr/bin/morvavpn-cli")
    with TunnelWorld(installed_daemon=(DAEMON, SOCKET)) as world:
        result = world.cli_run("connect", world.links["vless-ws-tls"], check=False)
        if result.stdout.strip() != "connected":
            sys.exit(f"connect said {result.stdout!r} {result.stderr!r}; daemon log:\n{world.daemon.log()}")
        page = world.probe("http", PAGE, check=False)
        if page.stdout != f"peer {testnet.SERVER_TARGET_SIDE}\n":
            sys.exit(f"the page through the tunnel gave {page.stdout!r} {page.stderr!r}")
        world.cli_run("disconnect")
        wait_until(lambda: world.cli_run("status").stdout.strip() == "STOPPED", "the tunnel to stop")
        if world.probe("http", PAGE, check=False).returncode == 0:
            sys.exit("the target still answers after the disconnect")
    print("connected and disconnected through the installed daemon")


if __name__ == "__main__":
    main()
