"""Reading a program's accessibility tree (AT-SPI) the way a screen reader
does, for the tests that check what a person can reach. Every wait polls
until its deadline (time.monotonic())."""
import time

import pyatspi


def find_app(name, deadline):
    """The application called `name` on the desktop, or None at the deadline."""
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.name == name:
                return app
        time.sleep(0.1)
    return None


def walk(node):
    """`node` and everything below it, depth first."""
    yield node
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from walk(child)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def find(app, predicate, deadline):
    """The first node below `app` for which `predicate` holds, looked for at
    least once and again until the deadline; None if there is none."""
    while True:
        for node in walk(app):
            if predicate(node):
                return node
        if time.monotonic() >= deadline:
            return None
        time.sleep(0.1)
