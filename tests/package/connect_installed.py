"""Connections through the installed daemon and the installed sing-box in the
test network of tests/e2e: the client namespace runs
/opt/morvavpn/morva-vpn-helper as the unit would. First morvavpn-cli connects to
a real proxy server, the target's page comes through the tunnel, and the
disconnect takes it down again. Then the installed program does the same on a
virtual display (tests/journeys/journey_tunnel.py): it signs in at the stand-in
service, behind a TLS front at the https address the package was built for
(MORVA_PACKAGE_SERVICE), and connects. Only the client namespace trusts the
run's CA, through iproute2's per-namespace /etc/netns/<name>/ssl; the machine's
trust store is left as it is.

Run by check-package.sh while the package is installed, as root, with
MORVA_FAKE_SERVICE naming the stand-in service."""

import os
import shutil
import sys
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import test_journey  # noqa: E402
import testnet  # noqa: E402
from testnet import wait_until  # noqa: E402
from tunnel_world import TunnelWorld  # noqa: E402

DAEMON = "/opt/morvavpn/morva-vpn-helper"
SOCKET = "/var/run/morvavpn-helper.sock"
PAGE = f"http://{testnet.TARGET_ADDR}/"


def connect_with_cli(world):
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
    print("morvavpn-cli connected and disconnected through the installed daemon", flush=True)


def service_certificate(world):
    """A certificate for 127.0.0.1, signed by the run's CA."""
    key, csr, cert = (os.path.join(world.work, name) for name in ("service.key", "service.csr", "service.pem"))
    extensions = os.path.join(world.work, "service.ext")
    with open(extensions, "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n")
    testnet.run("openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                "-keyout", key, "-out", csr, "-subj", "/CN=127.0.0.1")
    testnet.run("openssl", "x509", "-req", "-in", csr, "-CA", world.ca, "-CAkey", os.path.join(world.work, "ca.key"),
                "-CAcreateserial", "-out", cert, "-days", "2", "-extfile", extensions)
    return cert, key


class NamespaceTrust:
    """/etc/ssl as the client namespace sees it: the run's CA and nothing else."""

    def __init__(self, namespace, ca):
        self.folder = os.path.join("/etc/netns", namespace)
        self.ca = ca

    def __enter__(self):
        certs = os.path.join(self.folder, "ssl", "certs")
        shutil.copytree("/etc/ssl", os.path.join(self.folder, "ssl"), symlinks=True,
                        ignore=lambda folder, names: names if folder == "/etc/ssl/certs" else [])
        shutil.copy(self.ca, os.path.join(certs, "morva-test-ca.pem"))
        shutil.copy(self.ca, os.path.join(certs, "ca-certificates.crt"))
        testnet.run("openssl", "rehash", certs)
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.folder, ignore_errors=True)
        try:
            os.rmdir("/etc/netns")
        except OSError:
            pass


def connect_with_program(world):
    service = os.environ.get("MORVA_PACKAGE_SERVICE", "")
    if urllib.parse.urlsplit(service).hostname != "127.0.0.1":
        sys.exit(f"MORVA_PACKAGE_SERVICE must give the loopback https address the package was built for, "
                 f"not {service!r}")
    cert, key = service_certificate(world)
    os.environ.update(MORVAVPN="/usr/bin/MorvaVPN", MORVA_API_BASE_URL=service,
                      MORVA_JOURNEY_TLS_CERT=cert, MORVA_JOURNEY_TLS_KEY=key)
    subscription = os.path.join(world.work, "subscription.txt")
    with open(subscription, "w") as f:
        f.write(world.links["vless-ws-tls"] + "\n")
    with NamespaceTrust(world.net.client.name, world.ca):
        status, reached = test_journey.run_journey(world, subscription)
    if status != 0:
        sys.exit(f"the journey ended with status {status}; daemon log:\n{world.daemon.log()}")
    if reached != list(test_journey.CHECKS):
        sys.exit(f"the journey passed only the checkpoints {reached}, not {list(test_journey.CHECKS)}")
    print("the installed program connected and disconnected through the installed daemon", flush=True)


def main():
    os.environ.setdefault("MORVA_SINGBOX", "/opt/morvavpn/sing-box")
    os.environ.setdefault("MORVA_CLI", "/usr/bin/morvavpn-cli")
    with TunnelWorld(installed_daemon=(DAEMON, SOCKET)) as world:
        connect_with_cli(world)
        connect_with_program(world)


if __name__ == "__main__":
    main()
