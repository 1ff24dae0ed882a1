"""A customer whose account has a second factor signs in, mistypes the code
once, gets the subscription from the service and connects through the helper
daemon, then disconnects."""
from journey import BUTTON, DIALOG, TEXT, Journey

EMAIL = "2fa@example.com"
PASSWORD = "correct-horse"
RIGHT_CODE = "123456"
WRONG_CODE = "654321"
FIRST_SERVER = "Almanya, Frankfurt"

with Journey("second-factor sign-in, connect through the daemon, disconnect") as journey:
    service = journey.start_service()
    daemon = journey.start_daemon()
    app = journey.start_program(daemon)

    journey.step("sign in; the service asks for a verification code")
    app.fill("Your email address", EMAIL)
    app.fill("Password", PASSWORD)
    app.click("Sign In", BUTTON)
    app.wait_for("Verify", BUTTON)
    app.wait_for("Verification code", TEXT)

    journey.step("a wrong code is refused with the sign-in alert")
    app.fill("Verification code", WRONG_CODE)
    app.click("Verify", BUTTON)
    alert = app.wait_for("Sign-in failed", DIALOG)
    if alert.description != "Invalid verification code":
        journey.fail("the alert says %r" % alert.description)
    journey.screenshot("wrong code")
    app.click("OK", BUTTON, inside=alert)
    app.wait_until_gone("Sign-in failed", DIALOG)

    journey.step("the right code, sent with the Enter key, signs in")
    app.fill("Verification code", RIGHT_CODE)
    app.press("Return")
    app.wait_for("VPN Not Connected")
    logins = service.requests_to("/api/mobile/v1/auth/login")
    if [body.get("totp_code") for body in logins] != [None, WRONG_CODE, RIGHT_CODE]:
        journey.fail("the sign-in requests carried the codes %r" % [body.get("totp_code") for body in logins])

    journey.step("the subscription comes from the service: its first server is chosen, three are listed")
    app.wait_for(FIRST_SERVER, BUTTON)
    journey.screenshot("home with the subscription")
    app.go_to("Servers")
    app.wait_for("All Servers (3)")
    app.go_to("Home")
    app.wait_for(FIRST_SERVER, BUTTON)

    journey.step("connect: the daemon starts the tunnel")
    app.click("Connect", BUTTON)
    app.wait_for("VPN Connected")
    app.wait_for("Disconnect", BUTTON)
    app.wait_until("the daemon reporting a running tunnel", lambda: daemon.status() == "RUNNING")
    if "start" not in daemon.tunnel_log():
        journey.fail("the stand-in sing-box was never launched: %r" % daemon.tunnel_log())
    journey.screenshot("connected through the daemon")

    journey.step("disconnect: the daemon stops the tunnel")
    app.click("Disconnect", BUTTON)
    app.wait_for("VPN Not Connected")
    app.wait_for("Connect", BUTTON)
    app.wait_until("the daemon reporting the tunnel stopped", lambda: daemon.status() == "STOPPED")
    app.wait_until("the stand-in sing-box ending", lambda: "term" in daemon.tunnel_log())
