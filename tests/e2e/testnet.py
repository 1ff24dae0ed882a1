"""A test network of three network namespaces joined by veth pairs.

    client  10.231.1.2 ── 10.231.1.1  server  10.231.2.1 ── 10.231.2.2  target
                                                         198.51.100.10 (HTTP, UDP echo)
                                                         1.1.1.1       (DNS over HTTPS)

The client's default route points at the server, which does not forward, so the
target is reachable from the client only through a proxy running in the server
namespace. The target's addresses are public ones on purpose: the tunnel sends
private addresses around the proxy. Nothing here touches the machine's own
namespace beyond creating and removing these namespaces and their interfaces.
"""

import os
import signal
import subprocess
import time

CLIENT_ADDR = "10.231.1.2"
SERVER_ADDR = "10.231.1.1"
SERVER_TARGET_SIDE = "10.231.2.1"
TARGET_LINK_ADDR = "10.231.2.2"
TARGET_ADDR = "198.51.100.10"
DOH_ADDR = "1.1.1.1"
# Public, routed into the tunnel, served by nobody: a DNS query sent there is
# answered only by the tunnel's DNS hijack.
UNSERVED_DNS_ADDR = "198.51.100.53"
TEST_NAME = "e2e.morva.test"


def run(*args, check=True, capture=True, timeout=30, env=None):
    return subprocess.run(args, check=check, timeout=timeout, env=env, text=True,
                          stdout=subprocess.PIPE if capture else None,
                          stderr=subprocess.PIPE if capture else None)


class Namespace:
    def __init__(self, name):
        self.name = name

    def command(self, *args):
        return ["ip", "netns", "exec", self.name, *args]

    def run(self, *args, **kwargs):
        return run(*self.command(*args), **kwargs)

    def ip(self, *args):
        return self.run("ip", *args)


class Background:
    """A process of the test network, ended (and its group with it) on close."""

    def __init__(self, args, log_path, env=None):
        self.log_path = log_path
        self._log = open(log_path, "wb")
        self.process = subprocess.Popen(args, stdout=self._log, stderr=subprocess.STDOUT,
                                        stdin=subprocess.DEVNULL, env=env, start_new_session=True)

    def alive(self):
        return self.process.poll() is None

    def log(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode(errors="replace")

    def close(self):
        if self.alive():
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        self._log.close()


def wait_until(condition, what, timeout=20.0, step=0.05):
    """Polls condition until it holds; raises with what was awaited otherwise."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(step)
    raise AssertionError(f"timed out waiting for {what}")


class Closing:
    """A context whose close() runs also when opening fails half-way."""

    def __enter__(self):
        try:
            self._open()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()


class TestNetwork(Closing):
    def __init__(self, prefix):
        self.prefix = prefix
        self.client = Namespace(prefix + "-c")
        self.server = Namespace(prefix + "-s")
        self.target = Namespace(prefix + "-t")
        self._processes = []

    def _open(self):
        for ns in (self.client, self.server, self.target):
            run("ip", "netns", "add", ns.name)
            ns.ip("link", "set", "lo", "up")
        self._veth(self.client, "eth0", CLIENT_ADDR, self.server, "cli0", SERVER_ADDR)
        self._veth(self.server, "tgt0", SERVER_TARGET_SIDE, self.target, "eth0", TARGET_LINK_ADDR)
        self.client.ip("route", "add", "default", "via", SERVER_ADDR)
        self.target.ip("addr", "add", TARGET_ADDR + "/32", "dev", "lo")
        self.target.ip("addr", "add", DOH_ADDR + "/32", "dev", "lo")
        self.target.ip("route", "add", "default", "via", SERVER_TARGET_SIDE)
        # sing-box wants a default route wherever it runs.
        self.server.ip("route", "add", "default", "via", TARGET_LINK_ADDR)
        self.server.run("sysctl", "-qw", "net.ipv4.ip_forward=0")
        self.server.run("sysctl", "-qw", "net.ipv6.conf.all.forwarding=0")

    def _veth(self, left, left_name, left_addr, right, right_name, right_addr):
        temporary = f"{self.prefix}-v"
        run("ip", "link", "add", temporary + "a", "type", "veth", "peer", "name", temporary + "b")
        run("ip", "link", "set", temporary + "a", "netns", left.name)
        run("ip", "link", "set", temporary + "b", "netns", right.name)
        for ns, old, new, addr in ((left, temporary + "a", left_name, left_addr),
                                   (right, temporary + "b", right_name, right_addr)):
            ns.ip("link", "set", old, "name", new)
            ns.ip("addr", "add", addr + "/24", "dev", new)
            ns.ip("link", "set", new, "up")

    def start(self, ns, args, log_path, env=None):
        process = Background(ns.command(*args), log_path, env)
        self._processes.append(process)
        return process

    def close(self):
        for process in reversed(self._processes):
            process.close()
        self._processes.clear()
        for ns in (self.client, self.server, self.target):
            # Deleting a namespace whose last process has gone frees its interfaces.
            run("ip", "netns", "delete", ns.name, check=False)


def make_test_pki(folder):
    """A CA made for this run and one server certificate it signs, for every TLS
    name and address of the test network. Returns (ca, certificate, key) paths."""
    ca_key, ca = os.path.join(folder, "ca.key"), os.path.join(folder, "ca.pem")
    key, csr, cert = (os.path.join(folder, n) for n in ("server.key", "server.csr", "server.pem"))
    extensions = os.path.join(folder, "server.ext")
    with open(extensions, "w") as f:
        f.write("subjectAltName=DNS:proxy.morva.test,DNS:reality.morva.test,IP:" + DOH_ADDR + "\n"
                "extendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n")
    ec = ("-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes")
    run("openssl", "req", "-x509", *ec, "-keyout", ca_key, "-out", ca, "-days", "2",
        "-subj", "/CN=MorvaVPN test network CA",
        "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    run("openssl", "req", *ec, "-keyout", key, "-out", csr, "-subj", "/CN=proxy.morva.test")
    run("openssl", "x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial",
        "-out", cert, "-days", "2", "-extfile", extensions)
    return ca, cert, key
