"""The whole test network with its services running: proxy servers of every
protocol in the server namespace, the target's services, and the real daemon in
the client namespace with the bundled sing-box in its support folder. Shared by
the tunnel tests, the journey through the tunnel and the tunnel bench.

Programs come from the environment: MORVA_SINGBOX, MORVA_E2E_HELPER, MORVA_CLI.
"""

import contextlib
import os
import shutil
import sys
import tempfile

import testnet
from proxy_servers import PORTS, REALITY_TARGET_PORT, ProxyServers
from testnet import Closing, TestNetwork, make_test_pki, wait_until

HERE = os.path.dirname(os.path.abspath(__file__))
TUN = "utun225"


def program(variable):
    path = os.environ.get(variable, "")
    if not path or not os.access(path, os.X_OK):
        raise AssertionError(f"{variable} must name the program (CTest sets it); got {path!r}")
    return path


def require_root():
    """Ends a test that is not run as root: as a failure where the run asks for the
    root tests (MORVA_REQUIRE_ROOT_TESTS=1), as a skip otherwise."""
    if os.geteuid() == 0:
        return
    print("the test network needs root")
    sys.exit(1 if os.environ.get("MORVA_REQUIRE_ROOT_TESTS") == "1" else 77)


class TunnelWorld(Closing):
    def __init__(self, installed_daemon=None):
        """installed_daemon: (program, socket) of a daemon installed on this machine,
        run with its own support folder and socket instead of the test's daemon."""
        self.singbox = program("MORVA_SINGBOX")
        self.cli = program("MORVA_CLI")
        self._installed = installed_daemon
        self._daemon_program = installed_daemon[0] if installed_daemon else program("MORVA_E2E_HELPER")
        self.work = tempfile.mkdtemp(prefix="morva-e2e-")
        self.net = TestNetwork(f"mv{os.getpid() % 100000}")

    def log(self, name):
        return os.path.join(self.work, name + ".log")

    def _open(self):
        self.net.__enter__()
        net = self.net
        self.ca, cert, key = make_test_pki(self.work)
        servers = ProxyServers(self.singbox, cert, key)
        self.links = servers.links()
        services = os.path.join(HERE, "net_services.py")
        net.start(net.server, [self.singbox, "run", "-c", servers.write_config(self.work)], self.log("server-singbox"))
        net.start(net.server, servers.obfs_server_command(), self.log("obfs-server"))
        net.start(net.server, ["python3", services, "tls", cert, key, str(REALITY_TARGET_PORT)], self.log("tls-target"))
        net.start(net.target, ["python3", services, "target", cert, key], self.log("target"))

        if self._installed:
            self.support = os.path.dirname(self._installed[0])
            self.socket = self._installed[1]
        else:
            # The daemon's folder as the installer leaves it: root's, with sing-box in it.
            self.support = os.path.join(self.work, "support")
            os.mkdir(self.support, 0o755)
            shutil.copy(self.singbox, os.path.join(self.support, "sing-box"))
            os.chmod(os.path.join(self.support, "sing-box"), 0o755)
            self.socket = os.path.join(self.support, "helper.sock")
        # sing-box trusts the run's CA through Go's SSL_CERT_FILE, inherited from
        # the daemon; the machine's trust store is left as it is.
        self.start_daemon()
        for name, port in PORTS.items():
            wait_until(lambda: self.probe("tcp", testnet.SERVER_ADDR, str(port), check=False).returncode == 0,
                       f"the {name} server")
        wait_until(lambda: self.probe("tcp", testnet.TARGET_ADDR, "80", ns=net.server, check=False).returncode == 0,
                   "the target")

    def start_daemon(self):
        """Starts the daemon (again, after it was killed) and waits for its socket."""
        if os.path.exists(self.socket):
            os.unlink(self.socket)
        command = [self._daemon_program] if self._installed else [self._daemon_program, self.support]
        self.daemon = self.net.start(self.net.client, command, self.log("daemon"),
                                     env=dict(os.environ, SSL_CERT_FILE=self.ca))
        wait_until(lambda: os.path.exists(self.socket), "the daemon's socket")

    @contextlib.contextmanager
    def direct_path(self):
        """The server namespace routes the client's packets to the target itself while
        this lasts: the path a machine without the tunnel would take."""
        self.net.server.run("sysctl", "-qw", "net.ipv4.ip_forward=1")
        try:
            yield
        finally:
            self.net.server.run("sysctl", "-qw", "net.ipv4.ip_forward=0")

    def close(self):
        if os.path.exists(getattr(self, "socket", "")):
            self.cli_run("disconnect", check=False)
        self.net.close()
        if os.environ.get("MORVA_E2E_KEEP") != "1":
            shutil.rmtree(self.work, ignore_errors=True)

    def probe(self, *args, ns=None, check=True):
        ns = ns or self.net.client
        return ns.run("python3", os.path.join(HERE, "probe.py"), *args, check=check, timeout=20)

    def cli_run(self, *args, check=True):
        return self.net.client.run(self.cli, *args, "--socket", self.socket, check=check, timeout=90)

    def tun_present(self):
        return self.net.client.run("ip", "link", "show", TUN, check=False).returncode == 0

    def singbox_pid(self):
        with open(os.path.join(self.support, "singbox.pid")) as f:
            return int(f.read())
