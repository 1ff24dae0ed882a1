"""The installed program (MORVAVPN names /usr/bin/MorvaVPN) starts on the
display, with its library and plug-ins from the package alone, and reaches the
sign-in screen of a build for users: no demo account, the service not reached."""

from journey import BUTTON, Journey

with Journey("the installed program reaches the sign-in screen") as journey:
    app = journey.start_program()

    journey.step("after the splash screen the sign-in form is there")
    app.wait_for("Sign In", BUTTON)
    app.wait_for("Your email address")
    app.wait_for("Password")
    journey.screenshot("sign-in, installed program")
