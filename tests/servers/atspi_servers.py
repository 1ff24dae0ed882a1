#!/usr/bin/python3
"""Finds a server row of the servers screen in the accessibility tree by its
label, clicks it where the tree says it is, and expects the host to report
that server as picked. Also checks the search field's name."""
import subprocess
import sys
import time
from pathlib import Path

import pyatspi

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
from atspi_tree import find, find_app, walk  # noqa: E402

host = sys.argv[1]
ROW_ROLES = {pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL}
WANTED = "Premium Node 7"
HINT = "Search by country or city..."


client = subprocess.Popen([host], stdout=subprocess.PIPE, text=True,
                          env=dict(__import__("os").environ, QT_QPA_PLATFORM="xcb"))
failures = []
try:
    app = find_app("MorvaVPN servers", time.monotonic() + 45)
    if app is None:
        sys.exit("the servers host did not appear on the accessibility bus")
    field = find(app, lambda n: n.name == HINT and n.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY),
                 time.monotonic() + 20)
    if field is None:
        failures.append("no text field named %r" % HINT)
    row = find(app, lambda n: n.name == WANTED and n.getRole() in ROW_ROLES, time.monotonic() + 20)
    if row is None:
        sys.exit("no row named %r: %r" % (WANTED, [n.name for n in walk(app) if n.name]))
    x, y, width, height = row.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if width <= 0 or height <= 0:
        sys.exit("the row %r has no extents" % WANTED)
    subprocess.run(["xdotool", "mousemove", "--sync", str(x + width // 2), str(y + height // 2), "click", "1"],
                   check=True, timeout=20)
    output, _ = client.communicate(timeout=30)
    if output.strip() != "picked " + WANTED:
        failures.append("after the click the host reported %r" % output.strip())
finally:
    if client.poll() is None:
        client.terminate()
        client.wait(timeout=10)

if failures:
    sys.exit("\n".join(failures))
print("servers screen: the search field is named by its hint; a row found by its label was clicked and picked")
