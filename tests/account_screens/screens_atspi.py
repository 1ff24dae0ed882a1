#!/usr/bin/python3
"""Reads the settings and account screens the way a screen reader does and
drives them through their accessibility actions: every control is named by
its visible text, the settings follow the actions, and the sign-out dialog
opens and closes."""
import os
import subprocess
import sys
import time
from pathlib import Path

import pyatspi

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import atspi_tree  # noqa: E402
from atspi_tree import find_app, showing, walk  # noqa: E402

host = sys.argv[1]
failures = []


def find(app, name, deadline=None):
    """The showing node called `name`, waiting for it until `deadline`."""
    return atspi_tree.find(app, lambda node: node.name == name and showing(node),
                           deadline or time.monotonic() + 10)


def checked(node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


def press(node):
    action = node.queryAction()
    action.doAction(0)


def wait_until(condition, what, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.1)
    failures.append(what)


reachable_roles = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
                   pyatspi.ROLE_RADIO_BUTTON}


def role_of(app, name, role, where):
    node = find(app, name, time.monotonic() + 1)
    if node is not None and node.getRole() != role:
        failures.append("%s: %r is a %s" % (where, name, node.getRoleName()))
    return node


def every_control_named(app, where):
    for node in walk(app):
        if node.getRole() in reachable_roles and showing(node) and not node.name:
            failures.append("%s: a %s without a name" % (where, node.getRoleName()))


def run(location, check):
    client = subprocess.Popen([host, location], env=dict(os.environ, QT_QPA_PLATFORM="xcb"))
    try:
        app = find_app("morva-screens", time.monotonic() + 45)
        if app is None:
            sys.exit("the screens did not appear on the accessibility bus")
        check(app)
    finally:
        client.terminate()
        client.wait(timeout=10)


def settings(app):
    if find(app, "APPEARANCE", time.monotonic() + 30) is None:
        failures.append("settings: no APPEARANCE section")
        return
    for name in ["Dark", "Light", "System", "TR", "EN", "RU", "Notifications", "Rate the App",
                 "Privacy Policy", "Terms of Use", "Version", "1.0.0", "NOTIFICATIONS", "ABOUT"]:
        if find(app, name, time.monotonic() + 1) is None:
            failures.append("settings: nothing named %r" % name)
    every_control_named(app, "settings")
    for name in ["Dark", "Light", "System", "TR", "EN", "RU"]:
        role_of(app, name, pyatspi.ROLE_RADIO_BUTTON, "settings")
    for name in ["Rate the App", "Privacy Policy", "Terms of Use"]:
        role_of(app, name, pyatspi.ROLE_PUSH_BUTTON, "settings")

    dark, light = find(app, "Dark"), find(app, "Light")
    if dark and light:
        if not checked(dark) or checked(light):
            failures.append("settings: the dark theme is not the one selected")
        press(light)
        wait_until(lambda: checked(light) and not checked(dark), "settings: choosing Light did not select it")

    switch = find(app, "Notifications")
    if switch and switch.getRole() == pyatspi.ROLE_CHECK_BOX:
        if not checked(switch):
            failures.append("settings: notifications start off")
        press(switch)
        wait_until(lambda: not checked(switch), "settings: the notifications switch did not turn off")
    else:
        failures.append("settings: the notifications switch is not a check box")

    rate = find(app, "Rate the App")
    if rate:
        press(rate)
        if find(app, "APPEARANCE", time.monotonic() + 1) is None:
            failures.append("settings: pressing Rate the App left the screen")

    russian = find(app, "RU")
    if russian:
        press(russian)
        if find(app, "ОФОРМЛЕНИЕ") is None:
            failures.append("settings: choosing RU did not change the texts")


def account(app):
    log_out = find(app, "Log Out", time.monotonic() + 30)
    for name in ["Upgrade Plan", "Change Password", "Demo Kullanıcı", "ACTIVE", "Bandwidth", "Unlimited"]:
        if find(app, name, time.monotonic() + 1) is None:
            failures.append("account: nothing named %r" % name)
    every_control_named(app, "account")
    for name in ["Upgrade Plan", "Change Password", "Log Out"]:
        role_of(app, name, pyatspi.ROLE_PUSH_BUTTON, "account")
    if log_out is None:
        failures.append("account: no Log Out button")
        return
    press(log_out)
    cancel = find(app, "Cancel")
    if cancel is None:
        failures.append("account: the sign-out dialog did not open")
        return
    press(cancel)
    wait_until(lambda: find(app, "Cancel", time.monotonic()) is None, "account: Cancel did not close the dialog")
    if find(app, "Demo Kullanıcı", time.monotonic() + 1) is None:
        failures.append("account: the user is gone after Cancel")


run("/settings", settings)
run("/account", account)

if failures:
    sys.exit("\n".join(failures))
print("settings and account: every control named by its text and driven through the tree")
