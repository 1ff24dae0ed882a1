#!/usr/bin/python3
"""Starts MorvaVPN as a person would and reads its window the way a screen
reader does: the splash first, then the sign-in location; every control a
person can reach has a name."""
import os
import subprocess
import sys
import time
from pathlib import Path

import pyatspi

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from atspi_tree import find_app, walk  # noqa: E402

program = sys.argv[1]


def names(app):
    return [node.name for node in walk(app) if node.name]


def wait_for_name(app, wanted, deadline):
    while time.monotonic() < deadline:
        if wanted in names(app):
            return True
        time.sleep(0.1)
    return False


reachable_roles = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
                   pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_PAGE_TAB,
                   pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_LINK}

client = subprocess.Popen([program], env=dict(os.environ, QT_QPA_PLATFORM="xcb"))
failures = []
try:
    app = find_app("MorvaVPN", time.monotonic() + 45)
    if app is None:
        sys.exit("MorvaVPN did not appear on the accessibility bus")
    # The splash shows the brand mark, named for the product.
    if not wait_for_name(app, "/splash", time.monotonic() + 10) and not wait_for_name(app, "MorvaVPN", time.monotonic() + 1):
        failures.append("no splash screen in the tree")
    # Without a stored sign-in the splash gives way to the sign-in location.
    if not wait_for_name(app, "Your email address", time.monotonic() + 40):
        failures.append("the sign-in location never appeared: " + repr(names(app)))
    for node in walk(app):
        if node.getRole() in reachable_roles and not node.name:
            failures.append("a %s without a name" % node.getRoleName())
finally:
    client.terminate()
    client.wait(timeout=10)

if failures:
    sys.exit("\n".join(failures))
print("accessibility tree: splash, then the sign-in screen; every reachable control named")
