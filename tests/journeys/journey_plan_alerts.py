"""A customer whose plan has 90 % of its traffic used and ends in 20 hours signs in:
the desktop shows two alerts, each with a Renew Plan button, and pressing it asks
the service for a signed-in web session of the plan's page, as the account
screen's Upgrade Plan does."""
import time

from journey import Journey

EMAIL = "user@example.com"
PASSWORD = "correct-horse"
GIB = 1024 ** 3
WEB_SESSION = "/api/mobile/v1/auth/web-session"
TRAFFIC = "You've used 80% of your traffic"
EXPIRY = "Your plan ends within a day"
RENEW = ["default", "Renew Plan", "renew-plan", "Renew Plan"]

with Journey("plan alerts: traffic and expiry, renewing from the notification") as journey:
    expire = int(time.time()) + 20 * 3600
    service = journey.start_service(
        userinfo="upload=0; download=%d; total=%d; expire=%d" % (9 * GIB, 10 * GIB, expire))
    notifications = journey.start_notifications()
    app = journey.start_program()

    journey.step("sign in; the home screen loads the subscription")
    app.sign_in(EMAIL, PASSWORD)

    journey.step("the traffic alert and the expiry alert show, each with Renew Plan")
    shown = {}
    for _ in range(2):
        notification = notifications.next()
        shown[notification["summary"]] = notification
    if set(shown) != {TRAFFIC, EXPIRY}:
        journey.fail("the alerts shown were %r" % sorted(shown))
    if shown[TRAFFIC]["body"] != "9.0 GB of 10.0 GB used. Renew your plan to stay connected.":
        journey.fail("the traffic alert says %r" % shown[TRAFFIC]["body"])
    for summary, notification in shown.items():
        if notification["actions"] != RENEW:
            journey.fail("%r offers the actions %r" % (summary, notification["actions"]))
    if service.requests_to(WEB_SESSION):
        journey.fail("a web session was asked for before any button was pressed")

    journey.step("Renew Plan on the expiry alert asks for the plan's page in a web session")
    notifications.press(shown[EXPIRY], "renew-plan")
    app.wait_until("a web session for the plan's page",
                   lambda: service.requests_to(WEB_SESSION) == [{"target": "subscription"}])
