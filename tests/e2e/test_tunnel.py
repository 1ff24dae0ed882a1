"""The tunnel end to end: morvavpn-cli asks the real daemon for a tunnel, the daemon
runs the real sing-box in the client namespace, and traffic reaches the target
through a real proxy server of every protocol the client converts.

Needs root (network namespaces, a TUN device). Run by CTest with the paths of the
programs in MORVA_SINGBOX, MORVA_E2E_HELPER and MORVA_CLI.
"""

import os
import signal
import unittest

import testnet
from proxy_servers import PORTS
from testnet import wait_until
from tunnel_world import TUN, TunnelWorld, require_root

# What stays in the support folder while no tunnel runs.
KEPT_FILES = {"sing-box", "active.json", "helper.sock"}


class TunnelTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.world = TunnelWorld().__enter__()
        cls.links, cls.support, cls.net = cls.world.links, cls.world.support, cls.world.net
        cls.daemon = cls.world.daemon
        cls.probe, cls.cli_run = cls.world.probe, cls.world.cli_run
        cls.rules_without_tunnel = cls.net.client.ip("rule", "show").stdout

    @classmethod
    def tearDownClass(cls):
        cls.world.close()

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
        self.assertFalse(self.world.tun_present(), "the tun interface is still there")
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

    def traffic(self):
        words = self.cli_run("traffic").stdout.split()
        self.assertEqual((words[0], words[2]), ("upload", "download"), words)
        return int(words[1]), int(words[3])

    def test_traffic_counters_follow_the_bytes_through_the_tunnel(self):
        size = 4_000_000
        self.connect(self.links["vless-ws-tls"])
        try:
            before = self.traffic()
            self.assertEqual(len(self.probe("http", f"http://{testnet.TARGET_ADDR}/bytes/{size}").stdout), size)
            self.assertEqual(self.probe("upload", f"http://{testnet.TARGET_ADDR}/upload", str(size)).stdout, str(size))
            # Each transfer adds its request or answer headers, well under one percent.
            wait_until(lambda: all(after - start >= size for after, start in zip(self.traffic(), before)),
                       "the counters to take in both transfers", timeout=2)
            for after, start in zip(self.traffic(), before):
                self.assertLess(after - start, size * 1.02)
        finally:
            self.disconnect()

    def test_kill_switch_holds_after_singbox_and_the_daemon_die(self):
        server_port = str(PORTS["vmess-ws"])
        with self.world.direct_path():
            self.probe("tcp", testnet.TARGET_ADDR, "80")
            self.assertEqual(self.cli_run("killswitch", "on").stdout.strip(), "OK")
            self.connect(self.links["shadowsocks-2022"])
            self.assert_through_proxy()
            os.kill(self.world.singbox_pid(), signal.SIGKILL)
            self.world.daemon.process.kill()
            self.world.daemon.process.wait()
            wait_until(lambda: not self.world.tun_present(), "the tunnel to go with sing-box")
            # Nothing reaches the target directly; the local network stays open.
            self.assertNotEqual(self.probe("tcp", testnet.TARGET_ADDR, "80", check=False).returncode, 0)
            self.probe("tcp", testnet.SERVER_ADDR, server_port)
            # A daemon that starts again keeps the block the user asked for.
            self.world.start_daemon()
            self.assertEqual(self.cli_run("status").stdout.strip(), "STOPPED")
            self.assertNotEqual(self.probe("tcp", testnet.TARGET_ADDR, "80", check=False).returncode, 0)
            # Turned off, the direct path works again.
            self.assertEqual(self.cli_run("killswitch", "off").stdout.strip(), "OK")
            self.probe("tcp", testnet.TARGET_ADDR, "80")
            # On again, a deliberate disconnect takes the block away.
            self.assertEqual(self.cli_run("killswitch", "on").stdout.strip(), "OK")
            self.assertNotEqual(self.probe("tcp", testnet.TARGET_ADDR, "80", check=False).returncode, 0)
            self.connect(self.links["shadowsocks-2022"])
            self.disconnect()
            self.probe("tcp", testnet.TARGET_ADDR, "80")
        self.assertNotIn("morvavpn", self.net.client.run("nft", "list", "tables").stdout)

    def test_a_server_that_is_down_ends_the_attempt(self):
        # A port of the server namespace where nothing listens.
        down = self.links["shadowsocks-2022"].replace(f":{PORTS['shadowsocks-2022']}#", ":4499#")
        result = self.cli_run("connect", down, check=False)
        self.assertEqual(result.stdout.strip(), "error tunnel_not_running", result.stdout + result.stderr)
        self.assertIn("nothing reaches the internet through the server", result.stderr)
        self.assertEqual(self.cli_run("status").stdout.strip(), "STOPPED")
        self.assert_tunnel_gone()

    def test_killed_singbox_is_reported_stopped_and_a_new_connect_works(self):
        link = self.links["shadowsocks-2022"]
        self.connect(link)
        os.kill(self.world.singbox_pid(), signal.SIGKILL)
        wait_until(lambda: self.cli_run("status").stdout.strip() == "STOPPED", "STATUS to answer STOPPED")
        self.assertEqual(self.cli_run("traffic", check=False).stdout.strip(), "ERR not_running")
        self.connect(link)
        try:
            self.assert_through_proxy()
        finally:
            self.disconnect()
        self.assert_tunnel_gone()


def main():
    require_root()
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
