"""The real MorvaVPN through the real tunnel: builds the test network, then runs
the journey tests/journeys/journey_tunnel.py in its client namespace, with the
display, buses and tray of journey-env.sh, the stand-in service listing the test
servers, and the program talking to the network's daemon. When the journey
reaches a checkpoint, this driver checks the traffic from the client namespace
and answers with its verdict.

Needs root. Run by CTest with the programs in MORVA_SINGBOX, MORVA_E2E_HELPER,
MORVA_CLI, MORVAVPN and MORVA_FAKE_SERVICE.
"""

import os
import signal
import subprocess
import sys
import threading

import testnet
from testnet import wait_until
from tunnel_world import TunnelWorld, require_root

HERE = os.path.dirname(os.path.abspath(__file__))
JOURNEYS = os.path.join(HERE, "..", "journeys")
TARGET_PAGE = f"http://{testnet.TARGET_ADDR}/"
# What a journey ends with when the build leaves out what it needs (journey.py).
SKIP_STATUS = 77
# A backstop only: every wait of the journey has its own deadline.
JOURNEY_DEADLINE = 420


def expect(condition, failure):
    if not condition:
        raise AssertionError(failure)


def check_connected(world):
    expect(world.cli_run("status").stdout.strip() == "RUNNING", "the daemon runs no tunnel")
    page = world.probe("http", TARGET_PAGE, check=False)
    expect(page.stdout == f"peer {testnet.SERVER_TARGET_SIDE}\n",
           f"the page through the tunnel gave {page.stdout!r} {last_line(page.stderr)}")


def check_disconnected(world):
    wait_until(lambda: world.cli_run("status").stdout.strip() == "STOPPED", "the daemon to stop the tunnel")
    expect(not world.tun_present(), "the tun interface is still there")
    page = world.probe("http", TARGET_PAGE, check=False)
    expect(page.returncode != 0, f"the target still answers without the tunnel: {page.stdout!r}")


CHECKS = {"connected": check_connected, "disconnected": check_disconnected}


def last_line(text):
    lines = text.strip().splitlines()
    return lines[-1] if lines else ""


def verdict(world, name):
    check = CHECKS.get(name)
    if check is None:
        return f"no check named {name!r}"
    try:
        check(world)
    except (AssertionError, subprocess.SubprocessError) as failure:
        return " ".join(str(failure).split())
    return "ok"


def run_journey(world, subscription):
    """Runs the journey to its end, answering its checkpoints; returns its exit
    status and the checkpoints it reached."""
    environment = dict(os.environ, MORVA_TEST_HELPER_SOCKET=world.socket, MORVA_JOURNEY_SUBSCRIPTION=subscription)
    command = world.net.client.command(os.path.join(JOURNEYS, "journey-env.sh"),
                                       os.path.join(JOURNEYS, "journey_tunnel.py"))
    journey = subprocess.Popen(command, env=environment, text=True, start_new_session=True,
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    watchdog = threading.Timer(JOURNEY_DEADLINE, lambda: os.killpg(journey.pid, signal.SIGKILL))
    watchdog.start()
    reached = []
    try:
        for line in journey.stdout:
            print(line, end="", flush=True)
            if not line.startswith("checkpoint "):
                continue
            name = line.split(maxsplit=1)[1].strip()
            reached.append(name)
            answer = verdict(world, name)
            print(f"driver at {name}: {answer}", flush=True)
            journey.stdin.write(answer + "\n")
            journey.stdin.flush()
        return journey.wait(), reached
    finally:
        watchdog.cancel()
        if journey.poll() is None:
            os.killpg(journey.pid, signal.SIGKILL)
            journey.wait()


def main():
    require_root()
    with TunnelWorld() as world:
        subscription = os.path.join(world.work, "subscription.txt")
        with open(subscription, "w") as f:
            f.write("".join(link + "\n" for link in world.links.values()))
        status, reached = run_journey(world, subscription)
        if status == SKIP_STATUS:
            sys.exit(status)
        if status != 0:
            print(f"the journey ended with status {status}; daemon log:\n{world.daemon.log()}")
            sys.exit(status)
        if reached != list(CHECKS):
            sys.exit(f"the journey passed only the checkpoints {reached}, not {list(CHECKS)}")
    print("the journey went through the tunnel")


if __name__ == "__main__":
    main()
