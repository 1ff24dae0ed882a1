"""The tunnel end to end: morvavpn-cli asks the real daemon for a tunnel, the daemon
runs the real sing-box in the client namespace, and traffic reaches the target
through a real proxy server of every protocol the client converts.

Needs root (network namespaces, a TUN device). Run by CTest with the paths of the
programs in MORVA_SINGBOX, MORVA_E2E_HELPER and MORVA_CLI.
"""

import os
import shutil
import signal
import sys
import tempfile
import unittest

import testnet
from proxy_servers import PORTS, REALITY_TARGET_PORT, ProxyServers
from testnet import TestNetwork, make_test_pki, wait_until

HERE = os.path.dirname(os.path.abspath(__file__))
TUN = "utun225"
# What stays in the support folder while no tunnel runs.
KEPT_FILES = {"sing-box", "active.json", "helper.sock"}


def program(variable):
    path = os.environ.get(variable, "")
    if not path or not os.access(path, os.X_OK):
        raise AssertionError(f"{variable} must name the program (CTest sets it); got {path!r}")
    return path


class TunnelTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.singbox = program("MORVA_SINGBOX")
        cls.cli = program("MORVA_CLI")
        daemon = program("MORVA_E2E_HELPER")
        cls.work = tempfile.mkdtemp(prefix="morva-e2e-")
        cls.net = TestNetwork(f"mv{os.getpid() % 100000}")
        cls.net.__enter__()
        try:
            cls._start(daemon)
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def _start(cls, daemon):
        net, work = cls.net, cls.work
        ca, cert, key = make_test_pki(work)
        servers = ProxyServers(cls.singbox, cert, key)
        cls.links = servers.links()
        services = os.path.join(HERE, "net_services.py")
        log = lambda name: os.path.join(work, name + ".log")
        cls.server_singbox = net.start(net.server, [cls.singbox, "run", "-c", servers.write_config(work)],
                                       log("server-singbox"))
        net.start(net.server, servers.obfs_server_command(), log("obfs-server"))
        net.start(net.server, ["python3", services, "tls", cert, key, str(REALITY_TARGET_PORT)], log("tls-target"))
        net.start(net.target, ["python3", services, "target", cert, key], log("target"))

        # The daemon's folder as the installer leaves it: root's, with sing-box in it.
        cls.support = os.path.join(work, "support")
        os.mkdir(cls.support, 0o755)
        shutil.copy(cls.singbox, os.path.join(cls.support, "sing-box"))
        os.chmod(os.path.join(cls.support, "sing-box"), 0o755)
        cls.socket = os.path.join(cls.support, "helper.sock")
        # sing-box trusts the run's CA through Go's SSL_CERT_FILE, inherited from
        # the daemon; the machine's trust store is left as it is.
        cls.daemon = net.start(net.client, [daemon, cls.support], log("daemon"),
                               env=dict(os.environ, SSL_CERT_FILE=ca))
        wait_until(lambda: os.path.exists(cls.socket), "the daemon's socket")
        for name, port in PORTS.items():
            wait_until(lambda: cls.probe("tcp", testnet.SERVER_ADDR, str(port), check=False).returncode == 0,
                       f"the {name} server")
        wait_until(lambda: cls.probe("tcp", testnet.TARGET_ADDR, "80", ns=net.server, check=False).returncode == 0,
                   "the target")
        cls.rules_without_tunnel = cls.net.client.ip("rule", "show").stdout

    @classmethod
    def tearDownClass(cls):
        if hasattr(cls, "socket") and os.path.exists(cls.socket):
            cls.cli_run("disconnect", check=False)
        cls.net.close()
        if os.environ.get("MORVA_E2E_KEEP") != "1":
            shutil.rmtree(cls.work, ignore_errors=True)

    @classmethod
    def probe(cls, *args, ns=None, check=True):
        ns = ns or cls.net.client
        return ns.run("python3", os.path.join(HERE, "probe.py"), *args, check=check, timeout=20)

    @classmethod
    def cli_run(cls, *args, check=True):
        return cls.net.client.run(cls.cli, *args, "--socket", cls.socket, check=check, timeout=90)

    def connect(self, link):
        result = self.cli_run("connect", link, check=False)
        self.assertEqual(result.stdout.strip(), "connected",
                         f"{result.stdout}{result.stderr}\ndaemon:\n{self.daemon.log()}")

    def disconnect(self):
        self.assertEqual(self.cli_run("disconnect").stdout.strip(), "disconnected")

    def assert_through_proxy(self):
        server_side = testnet.SERVER_TARGET_SIDE
        self.assertEqual(self.probe("http", f"http://{testnet.TARGET_ADDR}/").stdout, f"peer {server_side}\n")
        self.assertEqual(self.probe("udp", testnet.TARGET_ADDR, "7").stdout, f"peer {server_side} morva\n")
        # Any DNS query is taken by the tunnel and answered through the proxy by
        # the DNS-over-HTTPS server of the document's remote resolver.
        self.assertEqual(self.probe("dns", testnet.UNSERVED_DNS_ADDR, testnet.TEST_NAME).stdout.strip(),
                         testnet.TARGET_ADDR)

    def assert_tunnel_gone(self):
        self.assertNotEqual(self.net.client.run("ip", "link", "show", TUN, check=False).returncode, 0,
                            "the tun interface is still there")
        self.assertNotIn(TUN, self.net.client.ip("route", "show", "table", "all").stdout)
        self.assertEqual(self.net.client.ip("rule", "show").stdout, self.rules_without_tunnel)
        self.assertEqual(set(os.listdir(self.support)), KEPT_FILES)
        # The direct path works again, and the target is out of reach without the proxy.
        self.probe("tcp", testnet.SERVER_ADDR, str(PORTS["vmess-ws"]))
        self.assertNotEqual(self.probe("tcp", testnet.TARGET_ADDR, "80", check=False).returncode, 0)

    def test_every_protocol_carries_tcp_udp_and_dns(self):
        for name, link in self.links.items():
            with self.subTest(name):
                self.connect(link)
                try:
                    self.assertEqual(self.cli_run("status").stdout.strip(), "RUNNING")
                    self.assert_through_proxy()
                finally:
                    self.disconnect()
                self.assert_tunnel_gone()

    def test_killed_singbox_is_reported_stopped_and_a_new_connect_works(self):
        link = self.links["shadowsocks-2022"]
        self.connect(link)
        with open(os.path.join(self.support, "singbox.pid")) as f:
            os.kill(int(f.read()), signal.SIGKILL)
        wait_until(lambda: self.cli_run("status").stdout.strip() == "STOPPED", "STATUS to answer STOPPED")
        self.connect(link)
        try:
            self.assert_through_proxy()
        finally:
            self.disconnect()
        self.assert_tunnel_gone()


def main():
    if os.geteuid() != 0:
        print("the test network needs root")
        sys.exit(1 if os.environ.get("MORVA_REQUIRE_ROOT_TESTS") == "1" else 77)
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
