"""Resident memory of the real program over a long session, against the bare
Qt window measured in the same run.

Drives MorvaVPN through the accessibility tree as the journeys do: the whole
demo journey (sign in, connect, search and switch servers, the account and
settings screens with Russian and the light theme and back, log out), then
N sign-in/sign-out cycles with the demo account. Prints VmRSS on the sign-in
screen at start, after the journey and along the cycles. Figures only; no
target is checked here.

Run through journey-memory.sh, which provides the world and the paths.
"""
import os
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "journeys"))
from journey import BUTTON, DIALOG, RADIO, ROW, Journey  # noqa: E402

import subprocess  # noqa: E402

DEMO_EMAIL = os.environ["MORVA_DEMO_EMAIL"]
DEMO_PASSWORD = os.environ["MORVA_DEMO_PASSWORD"]
CYCLES = int(os.environ.get("MORVA_BENCH_CYCLES", "100"))
# Freed memory and finished animations settle for a moment before each reading.
SETTLE = 2.0


def rss_mib(pid):
    for line in Path("/proc/%d/status" % pid).read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) / 1024.0
    raise RuntimeError("no VmRSS for process %d" % pid)


def settled_rss(pid):
    time.sleep(SETTLE)
    return rss_mib(pid)


def bare_window_rss():
    process = subprocess.Popen([os.environ["MORVA_BARE_WINDOW"]], stderr=subprocess.DEVNULL)
    try:
        time.sleep(3.0)
        return rss_mib(process.pid)
    finally:
        process.terminate()
        process.wait()


def sign_in(app):
    app.fill("Your email address", DEMO_EMAIL)
    app.fill("Password", DEMO_PASSWORD)
    app.click("Sign In", BUTTON)
    app.wait_for("VPN Not Connected")


def log_out(app):
    app.go_to("Account")
    app.click("Log Out", BUTTON)
    app.click("Log Out", BUTTON, inside=app.wait_for("Log Out", DIALOG))
    app.wait_for("Sign In", BUTTON)


with Journey("memory over the whole journey and %d sign-in/sign-out cycles" % CYCLES) as journey:
    readings = [("bare window, mapped + 3 s", bare_window_rss())]
    app = journey.start_program()
    pid = app.process.pid
    app.wait_for("Sign In", BUTTON)
    readings.append(("sign-in screen at start", settled_rss(pid)))

    journey.step("the whole journey")
    sign_in(app)
    app.click("Connect", BUTTON)
    app.wait_for("VPN Connected", timeout=30)
    app.go_to("Servers")
    app.fill("Search by country or city...", "amster")
    app.wait_for("All Servers (1)")
    app.click("Hollanda, Amsterdam", ROW)
    app.wait_for("Hollanda, Amsterdam", BUTTON)
    app.wait_for("VPN Connected", timeout=30)
    app.go_to("Settings")
    app.click("RU", RADIO)
    app.wait_for("Настройки")
    app.click("Светлая", RADIO)
    app.click("EN", RADIO)
    app.wait_for("Settings")
    app.click("Dark", RADIO)
    app.go_to("Home")
    app.click("Disconnect", BUTTON)
    app.wait_for("VPN Not Connected", timeout=30)
    log_out(app)
    readings.append(("after the whole journey", settled_rss(pid)))

    journey.step("%d sign-in/sign-out cycles" % CYCLES)
    marks = {1, 10, 25, 50, 75, CYCLES}
    for cycle in range(1, CYCLES + 1):
        sign_in(app)
        log_out(app)
        if cycle in marks:
            readings.append(("after %d cycles" % cycle, settled_rss(pid)))
            print("    cycle %d: %.1f MiB" % (cycle, readings[-1][1]), flush=True)

    bare = readings[0][1]
    print("\n%-32s %9s %7s" % ("VmRSS", "MiB", "x bare"))
    for label, value in readings:
        print("%-32s %9.1f %6.2fx" % (label, value, value / bare))
