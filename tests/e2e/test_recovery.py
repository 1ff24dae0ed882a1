"""A tunnel that holds: `morvavpn-cli connect --stay` keeps the tunnel of the real
daemon and sing-box up in the test network, and brings it back by itself after
the client's route goes and comes back, and after logind announces a wake-up on
a private system bus; traffic flows again without a new connect, and the kill
switch stays up all along.

Needs root. Run by CTest with MORVA_SINGBOX, MORVA_E2E_HELPER, MORVA_CLI and
MORVA_FAKE_LOGIN1.
"""

import os
import threading
import unittest

import testnet
from system_bus import SystemBus
from testnet import wait_until
from tunnel_world import TunnelWorld, program, require_root

STATE_WORDS = {"connecting", "connected", "disconnecting", "disconnected"}
# The tunnel test's first connect has sing-box start and the probe go through;
# a restore may need two tries when the route comes back just after the first.
RESTORE_TIMEOUT = 60


class StayingClient:
    """morvavpn-cli connect --stay in the client namespace, and the states it prints."""

    def __init__(self, world, bus, name, link, *options):
        self.world = world
        self.process = world.net.start(world.net.client,
                                       [world.cli, "connect", link, "--stay", *options, "--socket", world.socket],
                                       world.log("stay-" + name), env=bus.environment())
        self.wait_for(["connected"])

    def states(self):
        """Every state line so far (its warnings, also in the log, left out)."""
        return [line for line in self.process.log().splitlines()
                if line in STATE_WORDS or line.startswith("error")]

    def wait_for(self, states, timeout=RESTORE_TIMEOUT):
        def arrived():
            if not self.process.alive():
                raise AssertionError("morvavpn-cli ended:\n" + self.process.log())
            return self.states()[:len(states)] == states
        try:
            wait_until(arrived, f"the states {states}", timeout=timeout)
        except AssertionError:
            raise AssertionError(f"states {self.states()}, expected {states}\n{self.process.log()}"
                                 f"\ndaemon:\n{self.world.daemon.log()}") from None

    def stop(self):
        self.process.process.terminate()
        self.process.process.wait(timeout=60)
        return self.process.process.returncode


class BlockWatch:
    """Looks at the client's firewall over and over while a restore runs and
    remembers whether the kill switch's table was ever missing."""

    def __init__(self, world):
        self.world = world
        self.looks = 0
        self.missing = 0
        self._done = threading.Event()
        self._thread = threading.Thread(target=self._run)

    def _run(self):
        while not self._done.is_set():
            tables = self.world.net.client.run("nft", "list", "tables", check=False).stdout
            self.looks += 1
            if "morvavpn" not in tables:
                self.missing += 1

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._done.set()
        self._thread.join()


class RecoveryTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.world = TunnelWorld().__enter__()
        cls.net = cls.world.net
        try:
            cls.bus = SystemBus(cls.world.work, program("MORVA_FAKE_LOGIN1")).__enter__()
        except BaseException:
            cls.world.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.bus.close()
        cls.world.close()

    def assert_through_proxy(self):
        answer = self.world.probe("http", f"http://{testnet.TARGET_ADDR}/").stdout
        self.assertEqual(answer, f"peer {testnet.SERVER_TARGET_SIDE}\n")

    def test_a_route_that_goes_and_comes_back_restores_the_tunnel(self):
        client = StayingClient(self.world, self.bus, "route", self.world.links["vless-ws-tls"])
        try:
            first = self.world.singbox_pid()
            self.assert_through_proxy()
            self.net.client.ip("link", "set", "eth0", "down")
            self.assertNotIn("default", self.net.client.ip("route", "show").stdout)
            self.net.client.ip("link", "set", "eth0", "up")
            self.net.client.ip("route", "replace", "default", "via", testnet.SERVER_ADDR)
            client.wait_for(["connected", "connecting", "connected"])
            self.assertNotEqual(self.world.singbox_pid(), first, "sing-box was not started again")
            self.assert_through_proxy()
            # The restart's own changes (the tunnel's interface and routes) set off nothing.
            self.assertEqual(client.states(), ["connected", "connecting", "connected"])
        finally:
            self.assertEqual(client.stop(), 0, client.process.log())
        self.assertEqual(client.states()[-1], "disconnected")
        self.assertEqual(self.world.cli_run("status").stdout.strip(), "STOPPED")

    def test_a_wake_up_restores_the_tunnel_while_the_kill_switch_holds(self):
        with self.world.direct_path():
            client = StayingClient(self.world, self.bus, "wake-up", self.world.links["shadowsocks-2022"],
                                   "--killswitch")
            try:
                first = self.world.singbox_pid()
                self.assert_through_proxy()
                with BlockWatch(self.world) as block:
                    self.bus.prepare_for_sleep(True)
                    self.bus.prepare_for_sleep(False)
                    client.wait_for(["connected", "connecting", "connected"])
                self.assertGreater(block.looks, 0)
                self.assertEqual(block.missing, 0, f"the block was gone {block.missing} of {block.looks} looks")
                self.assertNotEqual(self.world.singbox_pid(), first, "sing-box was not started again")
                self.assert_through_proxy()
            finally:
                self.assertEqual(client.stop(), 0, client.process.log())
            # The deliberate disconnect takes the block away: the direct path works again.
            self.assertNotIn("morvavpn", self.net.client.run("nft", "list", "tables").stdout)
            self.world.probe("tcp", testnet.TARGET_ADDR, "80")


def main():
    require_root()
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
