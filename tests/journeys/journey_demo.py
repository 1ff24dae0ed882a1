"""A newcomer tries the demo account: signs in, connects, watches the
traffic figures grow, picks another server by searching for it, and logs out."""
import os
import re

from journey import BUTTON, DIALOG, ROW, Journey, SkipJourney, byte_count

DEMO_EMAIL = os.environ.get("MORVA_DEMO_EMAIL", "")
DEMO_PASSWORD = os.environ.get("MORVA_DEMO_PASSWORD", "")
DOWNLOAD = re.compile(r"Download: .*")
UPLOAD = re.compile(r"Upload: .*")

with Journey("demo sign-in, connect, change server, log out") as journey:
    if not DEMO_EMAIL or not DEMO_PASSWORD:
        raise SkipJourney("this build has no demo account")
    app = journey.start_program()

    journey.step("sign in with the demo account")
    app.wait_for("Sign In", BUTTON)
    app.fill("Your email address", DEMO_EMAIL)
    app.fill("Password", DEMO_PASSWORD)
    app.click("Sign In", BUTTON)
    app.wait_for("VPN Not Connected")
    journey.screenshot("home, not connected")

    journey.step("connect; the demo tunnel comes up after two seconds")
    app.click("Connect", BUTTON)
    app.wait_for("VPN Connected", timeout=30)
    app.wait_for("Disconnect", BUTTON)
    journey.screenshot("home, connected")

    journey.step("the traffic figures grow while connected")
    first_download = byte_count(app.find(DOWNLOAD).name)
    first_upload = byte_count(app.find(UPLOAD).name)
    app.wait_until("the download figure growing",
                   lambda: byte_count(app.find(DOWNLOAD).name) > first_download)
    app.wait_until("the upload figure growing",
                   lambda: byte_count(app.find(UPLOAD).name) > first_upload)

    journey.step("search the servers for Amsterdam and pick it")
    app.go_to("Servers")
    app.fill("Search by country or city...", "amster")
    app.wait_for("All Servers (1)")
    app.click("Hollanda, Amsterdam", ROW)

    journey.step("back on home with that server, connected again")
    app.wait_for("Hollanda, Amsterdam", BUTTON)
    app.wait_for("VPN Connected", timeout=30)
    journey.screenshot("home, Amsterdam")

    journey.step("log out from the account screen, confirming in the dialog")
    app.go_to("Account")
    app.click("Log Out", BUTTON)
    dialog = app.wait_for("Log Out", DIALOG)
    app.click("Log Out", BUTTON, inside=dialog)
    app.wait_for("Sign In", BUTTON)
    app.wait_for("Your email address")
    journey.screenshot("signed out")
