"""The delay test end to end: morvavpn-cli, run as an unprivileged user in the
client namespace, measures three servers of the test network through the real
sing-box, one fast, one slow (a relay in the server namespace holds each answer
300 ms) and one dead (it takes the connection and never answers), and names the
server Automatic would connect to.

Needs root (network namespaces). Run by CTest with the paths of the programs in
MORVA_SINGBOX, MORVA_E2E_HELPER and MORVA_CLI.
"""

import os
import shutil
import tempfile
import unittest

import testnet
from proxy_servers import PORTS
from testnet import wait_until
from tunnel_world import HERE, TunnelWorld, require_root

SLOW_PORT = 4451
SILENT_PORT = 4452
HELD_MS = 300
NOBODY = "65534"


class DelayTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.world = TunnelWorld().__enter__()
        net = cls.world.net
        services = os.path.join(HERE, "net_services.py")
        fast_port = PORTS["shadowsocks-2022"]
        net.start(net.server, ["python3", services, "slow", str(SLOW_PORT), str(fast_port), str(HELD_MS)],
                  cls.world.log("slow-relay"))
        net.start(net.server, ["python3", services, "silent", str(SILENT_PORT)], cls.world.log("silent"))
        for port in (SLOW_PORT, SILENT_PORT):
            wait_until(lambda: cls.world.probe("tcp", testnet.SERVER_ADDR, str(port), check=False).returncode == 0,
                       f"port {port}")
        fast = cls.world.links["shadowsocks-2022"].split("#")[0]
        cls.links = [fast.replace(f":{fast_port}", f":{SLOW_PORT}") + "#slow",
                     fast.replace(f":{fast_port}", f":{SILENT_PORT}") + "#dead",
                     fast + "#fast"]
        # The unprivileged user reads the run's CA (through Go's SSL_CERT_FILE) and
        # runs sing-box from a folder it may enter.
        cls.shared = tempfile.mkdtemp(prefix="morva-delay-")
        os.chmod(cls.shared, 0o755)
        cls.ca = shutil.copy(cls.world.ca, os.path.join(cls.shared, "ca.pem"))
        cls.singbox = shutil.copy(cls.world.singbox, os.path.join(cls.shared, "sing-box"))
        for path, mode in ((cls.ca, 0o644), (cls.singbox, 0o755)):
            os.chmod(path, mode)
        # The user's temporary folder, where each run keeps its document and secret.
        cls.tmp = os.path.join(cls.shared, "tmp")
        os.mkdir(cls.tmp, 0o700)
        os.chown(cls.tmp, int(NOBODY), int(NOBODY))

    @classmethod
    def tearDownClass(cls):
        cls.world.close()
        shutil.rmtree(cls.shared, ignore_errors=True)

    def delay(self, *options):
        command = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups",
                   "env", f"SSL_CERT_FILE={self.ca}", f"TMPDIR={self.tmp}", self.world.cli, "delay", *options, *self.links]
        result = self.world.net.client.run(*command, check=False, timeout=60)
        self.assertEqual(os.listdir(self.tmp), [], "a run left its folder behind")
        lines = result.stdout.strip().splitlines()
        automatic = [line for line in lines if line.startswith("automatic ")]
        self.assertEqual(len(automatic), 1, result.stdout + result.stderr)
        rows = {}
        for line in lines:
            if line not in automatic:
                name, kind, value = line.split("\t")
                rows[name] = (kind, value)
        return result, rows, automatic[0]

    def test_http_delay_ranks_fast_slow_dead_and_automatic_takes_the_fast_one(self):
        result, rows, automatic = self.delay("--singbox", self.singbox)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(automatic, "automatic fast")
        self.assertEqual(set(rows), {"fast", "slow", "dead"})
        self.assertEqual({kind for kind, _ in rows.values()}, {"http"})
        print("delays:", rows, flush=True)
        self.assertEqual(rows["dead"][1], "timeout")
        fast, slow = int(rows["fast"][1]), int(rows["slow"][1])
        # The request through the relay waits at least once for a held answer.
        self.assertGreaterEqual(slow, HELD_MS)
        self.assertLess(fast, slow)
        # The run left no sing-box behind.
        self.assertEqual(self.world.net.client.run("pgrep", "-u", NOBODY, "-x", "sing-box", check=False).stdout, "")

    def test_without_sing_box_the_tcp_connect_time_stands_in_and_says_so(self):
        result, rows, automatic = self.delay("--tcp")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual({kind for kind, _ in rows.values()}, {"tcp"})
        # A connection alone does not tell a dead server from a live one: each of them opens one.
        self.assertEqual(set(rows), {"fast", "slow", "dead"})
        self.assertTrue(all(value.isdigit() for _, value in rows.values()), rows)
        self.assertTrue(automatic.startswith("automatic "), automatic)


if __name__ == "__main__":
    require_root()
    unittest.main()
