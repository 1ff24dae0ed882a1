"""A keyboard user on the sign-in screen: Tab goes from one named control to the
next, starting at the language switcher, and comes round to it again; no
container in between takes the focus."""
import pyatspi

from journey import Journey, xdotool

# More Tabs than the screen has controls: the round must close before.
MOST_STOPS = 20


def focused(app):
    for node in app.nodes():
        try:
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                return node
        except Exception:
            continue
    return None


def describe(node):
    return "%s %r" % (node.getRoleName(), node.name)


with Journey("sign-in by keyboard: every focus stop is a named control") as journey:
    app = journey.start_program()
    app.wait_for("Your email address")

    journey.step("with the pointer resting on the window, Tab round the sign-in screen")
    x, y, width, height = app.window_extents()
    # Without a window manager the keyboard goes to the window under the pointer.
    xdotool("mousemove", "--sync", str(x + 4), str(y + height - 4))
    stops = []
    for _ in range(MOST_STOPS):
        previous = stops[-1] if stops else None
        app.press("Tab")
        app.wait_until("the focus to move on from %s" % (describe(previous) if previous else "nothing"),
                       lambda: (node := focused(app)) is not None and node != previous)
        node = focused(app)
        if stops and node == stops[0]:
            break
        stops.append(node)
    else:
        journey.fail("Tab never came back to the first stop: " + ", ".join(map(describe, stops)))
    journey.screenshot("tab round done")

    unnamed = [describe(node) for node in stops if not node.name]
    if unnamed:
        journey.fail("focus stops without a name: %s (round: %s)" % (unnamed, ", ".join(map(describe, stops))))
    if "EN" not in stops[0].name:
        journey.fail("the first Tab lands on %s, not the language switcher" % describe(stops[0]))
    print("focus round: " + ", ".join(map(describe, stops)))
