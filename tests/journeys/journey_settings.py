"""A customer switches the interface to Russian and the light theme on the
settings screen; every screen follows at once, the sign-in screen's language
switcher then shows RU, and both choices are still there after a restart."""
from journey import BUTTON, DIALOG, RADIO, Journey

EMAIL = "user@example.com"
PASSWORD = "correct-horse"
# The dark theme's window is nearly black, the light one's nearly white.
DARK_AT_MOST = 80
LIGHT_AT_LEAST = 170


def expect_theme(journey, app, light, where):
    brightness = app.window_brightness()
    if (brightness >= LIGHT_AT_LEAST) if light else (brightness <= DARK_AT_MOST):
        return
    journey.screenshot("wrong theme " + where)
    journey.fail("%s is drawn in the %s theme (median brightness %d)"
                 % (where, "dark" if light else "light", brightness))


with Journey("settings: Russian and the light theme everywhere, kept over a restart") as journey:
    journey.start_service()
    app = journey.start_program()

    journey.step("sign in; the interface starts in English and dark")
    app.sign_in(EMAIL, PASSWORD)
    expect_theme(journey, app, light=False, where="the home screen")

    journey.step("choose RU and the light theme on the settings screen")
    app.go_to("Settings")
    app.click("RU", RADIO)
    app.wait_for("Настройки")
    app.click("Светлая", RADIO)
    app.wait_until("the light theme", lambda: app.window_brightness() >= LIGHT_AT_LEAST)
    journey.screenshot("settings in Russian, light")

    journey.step("every screen is in Russian and light")
    for entry in ("Главная", "Серверы", "Аккаунт", "Настройки"):
        app.find(entry, BUTTON, inside=app.find("navigation"))
    app.go_to("Главная")
    app.wait_for("VPN отключён")
    app.wait_for("Подключиться", BUTTON)
    expect_theme(journey, app, light=True, where="the home screen")
    app.go_to("Серверы")
    app.wait_for("Поиск по стране или городу...")
    expect_theme(journey, app, light=True, where="the servers screen")
    app.go_to("Аккаунт")
    app.wait_for("Выйти", BUTTON)
    expect_theme(journey, app, light=True, where="the account screen")

    journey.step("log out: the sign-in screen is in Russian and its switcher shows RU")
    app.click("Выйти", BUTTON)
    app.click("Выйти", BUTTON, inside=app.wait_for("Выйти", DIALOG))
    app.wait_for("Войти", BUTTON)
    expect_theme(journey, app, light=True, where="the sign-in screen")
    journey.screenshot("sign-in in Russian, light")
    # The switcher's pop-up menu is a window of its own that Qt leaves out of
    # the accessibility tree; the switcher itself is named by the code it shows.
    app.wait_for("RU", BUTTON)

    journey.step("restart the program: Russian and light again")
    app.stop()
    app = journey.start_program()
    app.wait_for("Войти", BUTTON)
    app.wait_for("RU", BUTTON)
    app.wait_for("Ваш адрес электронной почты")
    expect_theme(journey, app, light=True, where="the sign-in screen after a restart")
    journey.screenshot("after restart")
