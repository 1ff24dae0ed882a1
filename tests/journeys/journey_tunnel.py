"""A customer signs in, connects to the first server of a subscription that
lists real proxy servers, and disconnects again. Runs inside the client
namespace of the test network, started by tests/e2e/test_journey.py, which
serves the daemon (MORVA_TEST_HELPER_SOCKET) and writes the subscription's
share links to MORVA_JOURNEY_SUBSCRIPTION; at each checkpoint that driver
checks the traffic through the tunnel."""
import os
import urllib.parse
from pathlib import Path

from journey import BUTTON, Journey

EMAIL = "user@example.com"
PASSWORD = "correct-horse"

with Journey("sign in, connect through the real tunnel, disconnect") as journey:
    subscription = os.environ.get("MORVA_JOURNEY_SUBSCRIPTION")
    if not subscription or not os.environ.get("MORVA_TEST_HELPER_SOCKET"):
        journey.fail("run by tests/e2e/test_journey.py, which sets up the test network")
    links = Path(subscription).read_text().split()
    first_server = urllib.parse.unquote(urllib.parse.urlsplit(links[0]).fragment)

    journey.start_service(subscription)
    app = journey.start_program()

    journey.step("sign in; the subscription lists the test servers and the first is chosen")
    app.sign_in(EMAIL, PASSWORD)
    app.go_to("Servers")
    app.wait_for("All Servers (%d)" % len(links))
    app.go_to("Home")
    app.wait_for(first_server, BUTTON)
    journey.screenshot("home with the test servers")

    journey.step("connect to %s: the daemon brings up the tunnel" % first_server)
    app.click("Connect", BUTTON)
    app.wait_for("VPN Connected", timeout=60)
    app.wait_for("Disconnect", BUTTON)
    journey.checkpoint("connected")
    journey.screenshot("connected, the page fetched through the tunnel")

    journey.step("disconnect: the tunnel goes away")
    app.click("Disconnect", BUTTON)
    app.wait_for("VPN Not Connected")
    app.wait_for("Connect", BUTTON)
    journey.screenshot("disconnected")
    journey.checkpoint("disconnected")
