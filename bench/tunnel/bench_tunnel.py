"""Tunnel bench: what the tunnel costs, per protocol, in the test network of tests/e2e.

    sudo MORVA_SINGBOX=… MORVA_E2E_HELPER=… MORVA_CLI=… python3 bench/tunnel/bench_tunnel.py [--seconds 10]

(bench/tunnel/run.sh BUILD_DIR sets the three paths.) Prints, once:
- TCP throughput (iperf3) through the tunnel for each protocol, as a ratio of the bare
  path (the server namespace routing the client's packets, no proxy) and of the same
  proxy reached through sing-box without TUN (a plain inbound forwarding one port);
- round-trip time of a one-byte TCP echo, median and 99th percentile, through the
  tunnel against the bare path;
- time from `morvavpn-cli connect` to its answer and to the first HTTP answer through
  the tunnel, and the floor: sing-box started by hand on the same document until the
  first answer;
- what staying connected costs: CPU of the client (`morvavpn-cli connect --stay`, the
  engine the window uses, with its traffic reading and health probe), the daemon and
  sing-box over 60 s of an idle tunnel; and throughput and round-trip time with the kill
  switch's firewall on against off, on the same tunnel, alternating.

`--only cost` measures the last part alone.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))

import testnet  # noqa: E402
from testnet import wait_until  # noqa: E402
from tunnel_world import HERE, TUN, TunnelWorld  # noqa: E402

IPERF_PORT = 5201
FORWARD_PORT = 15201
RTT_ROUND_TRIPS = 2000
TARGET_URL = f"http://{testnet.TARGET_ADDR}/"


def iperf_bits(world, host, port, seconds):
    result = world.net.client.run("iperf3", "-c", host, "-p", str(port), "-t", str(seconds), "-J",
                                  timeout=seconds + 30)
    return json.loads(result.stdout)["end"]["sum_received"]["bits_per_second"]


def rtt(world):
    median, p99 = world.probe("rtt", testnet.TARGET_ADDR, "7", str(RTT_ROUND_TRIPS)).stdout.split()
    return float(median), float(p99)


def forwarder_config(outbound):
    """sing-box without TUN: one local port forwarded to the target through the proxy."""
    return {"log": {"level": "warn"},
            "inbounds": [{"type": "direct", "tag": "forward", "listen": "127.0.0.1", "listen_port": FORWARD_PORT,
                          "override_address": testnet.TARGET_ADDR, "override_port": IPERF_PORT}],
            "outbounds": [outbound, {"type": "direct", "tag": "direct"}],
            "route": {"final": "proxy"}}


def without_tun_bits(world, link, seconds):
    outbound = json.loads(world.net.client.run(world.cli, "outbound", link).stdout)
    path = os.path.join(world.work, "forwarder.json")
    with open(path, "w") as f:
        json.dump(forwarder_config(outbound), f)
    forwarder = world.net.start(world.net.client, [world.singbox, "run", "-c", path], world.log("forwarder"),
                                env=dict(os.environ, SSL_CERT_FILE=world.ca))
    try:
        wait_until(lambda: world.probe("tcp", "127.0.0.1", str(FORWARD_PORT), check=False).returncode == 0,
                   "the forwarding sing-box")
        return iperf_bits(world, "127.0.0.1", FORWARD_PORT, seconds)
    finally:
        forwarder.close()


def first_answer_after(world, start_tunnel):
    """Seconds from start_tunnel() being called to the first HTTP answer through it."""
    waiter = subprocess.Popen(world.net.client.command("python3", os.path.join(HERE, "probe.py"),
                                                       "first-byte", TARGET_URL, "60"),
                              stdout=subprocess.PIPE, text=True)
    time.sleep(0.3)  # the waiter's interpreter is up and trying before the clock starts
    started = time.monotonic()
    start_tunnel()
    answered = float(waiter.communicate(timeout=90)[0])
    return answered - started


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


IDLE_SECONDS = 60


def staying_client(world, link):
    """morvavpn-cli connect --stay, once it says connected."""
    client = world.net.start(world.net.client, [world.cli, "connect", link, "--stay", "--socket", world.socket],
                             world.log("stay"))
    wait_until(lambda: "connected" in client.log().splitlines(), "the staying client to connect", timeout=60)
    return client


def measure_cost(world, seconds, rounds):
    link = world.links["shadowsocks-2022"]
    client = staying_client(world, link)
    pids = {"client": client.process.pid, "daemon": world.daemon.process.pid, "sing-box": world.singbox_pid()}
    before = {name: cpu_seconds(pid) for name, pid in pids.items()}
    time.sleep(IDLE_SECONDS)
    used = {name: cpu_seconds(pid) - before[name] for name, pid in pids.items()}
    print(f"idle tunnel, CPU over {IDLE_SECONDS} s: " + ", ".join(
        f"{name} {used[name]:.2f} s ({100 * used[name] / IDLE_SECONDS:.2f} % of a core)" for name in pids))

    # Both with the same tunnel; the daemon's firewall goes on and off in between, in
    # alternation, so that a drift of the machine's load falls on both alike.
    figures = {"off": [], "on": []}
    for _ in range(rounds):
        for state in ("off", "on"):
            world.cli_run("killswitch", state)
            figures[state].append((iperf_bits(world, testnet.TARGET_ADDR, IPERF_PORT, seconds), rtt(world)[0]))
    client.process.terminate()
    client.process.wait(timeout=60)
    for state in ("off", "on"):
        bits = [b for b, _ in figures[state]]
        rtts = [r for _, r in figures[state]]
        print(f"kill switch {state:3}: throughput median {statistics.median(bits) / 1e9:.2f} Gbit/s "
              f"(runs {', '.join(f'{b / 1e9:.2f}' for b in bits)}), rtt median {statistics.median(rtts):.0f} µs "
              f"(runs {', '.join(f'{r:.0f}' for r in rtts)})")
    off, on = (statistics.median(b for b, _ in figures[s]) for s in ("off", "on"))
    print(f"kill switch on/off throughput: {on / off:.3f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seconds", type=int, default=10, help="length of each iperf3 transfer")
    parser.add_argument("--only", choices=["cost"], help="measure only this part")
    parser.add_argument("--rounds", type=int, default=3, help="kill switch off/on pairs of transfers")
    args = parser.parse_args()
    if os.geteuid() != 0:
        sys.exit("the test network needs root")

    with TunnelWorld() as world:
        net = world.net
        net.start(net.target, ["iperf3", "-s", "-B", testnet.TARGET_ADDR, "-p", str(IPERF_PORT)], world.log("iperf3"))
        wait_until(lambda: world.probe("tcp", testnet.TARGET_ADDR, str(IPERF_PORT), ns=net.server,
                                       check=False).returncode == 0, "iperf3")
        if args.only == "cost":
            measure_cost(world, args.seconds, args.rounds)
            return
        with world.direct_path():
            bare_bits = iperf_bits(world, testnet.TARGET_ADDR, IPERF_PORT, args.seconds)
            bare_rtt = rtt(world)
        print(f"bare path: {bare_bits / 1e9:.2f} Gbit/s, rtt median {bare_rtt[0]:.0f} µs, p99 {bare_rtt[1]:.0f} µs")
        print(f"{'protocol':18} {'tunnel Gbit/s':>13} {'/bare':>6} {'no-TUN Gbit/s':>13} {'tunnel/no-TUN':>13}"
              f" {'rtt med µs':>10} {'rtt p99 µs':>10}")
        for name, link in world.links.items():
            plain_bits = without_tun_bits(world, link, args.seconds)
            world.cli_run("connect", link)
            try:
                tunnel_bits = iperf_bits(world, testnet.TARGET_ADDR, IPERF_PORT, args.seconds)
                tunnel_rtt = rtt(world)
            finally:
                world.cli_run("disconnect")
            print(f"{name:18} {tunnel_bits / 1e9:13.2f} {tunnel_bits / bare_bits:6.2f} {plain_bits / 1e9:13.2f}"
                  f" {tunnel_bits / plain_bits:13.2f} {tunnel_rtt[0]:10.0f} {tunnel_rtt[1]:10.0f}")

        command_took = []

        def timed_connect():
            started = time.monotonic()
            world.cli_run("connect", world.links["shadowsocks-2022"])
            command_took.append(time.monotonic() - started)

        through = first_answer_after(world, timed_connect)
        print(f"connect: morvavpn-cli answered after {command_took[0]:.2f} s; first HTTP answer through the tunnel"
              f" {through:.2f} s after the command started")

        world.cli_run("disconnect")

        # The floor: sing-box itself on the same document, started by hand.
        document = os.path.join(world.support, "active.json")
        singbox = []
        floor = first_answer_after(world, lambda: singbox.append(
            net.start(net.client, [world.singbox, "run", "-c", document], world.log("floor"),
                      env=dict(os.environ, SSL_CERT_FILE=world.ca))))
        singbox[0].close()
        wait_until(lambda: net.client.run("ip", "link", "show", TUN, check=False).returncode != 0, "the tunnel to go")
        print(f"floor: sing-box started by hand answered through the tunnel after {floor:.2f} s")

        measure_cost(world, args.seconds, args.rounds)


if __name__ == "__main__":
    main()
