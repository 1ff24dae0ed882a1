"""Someone new creates an account with a friend's referral code and finds it
on the account screen."""
from journey import BUTTON, TEXT, Journey

FULL_NAME = "Journey Tester"
EMAIL = "journey.tester@example.com"
PASSWORD = "Journey2go"
REFERRAL = "FRIEND-42"

with Journey("registration with a referral code") as journey:
    service = journey.start_service()
    app = journey.start_program()

    journey.step("from the sign-in screen to the registration screen")
    app.click("Create Account", BUTTON)
    app.wait_for("Full Name", TEXT)

    journey.step("fill in the form and reveal the referral field")
    app.fill("Full Name", FULL_NAME)
    app.fill("Your email address", EMAIL)
    app.fill("Password", PASSWORD)
    app.click("Have a referral code?", BUTTON)
    app.fill("Referral code", "  " + REFERRAL + " ")
    journey.screenshot("registration form")
    app.click("Create Account", BUTTON)

    journey.step("the new account is signed in")
    app.wait_for("VPN Not Connected")
    registrations = service.requests_to("/api/mobile/v1/auth/register")
    if len(registrations) != 1:
        journey.fail("%d registration requests reached the service" % len(registrations))
    sent = registrations[0]
    if (sent.get("email"), sent.get("full_name"), sent.get("referral_code")) != (EMAIL, FULL_NAME, REFERRAL):
        journey.fail("the service was sent %r" % sent)

    journey.step("the account screen shows the new account")
    app.go_to("Account")
    app.wait_for(FULL_NAME)
    app.wait_for(EMAIL)
    app.wait_for("JT")
    journey.screenshot("account screen")
