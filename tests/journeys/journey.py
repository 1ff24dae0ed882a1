"""Drives the real MorvaVPN program the way a person would: finds what is on
the screen through the accessibility tree (AT-SPI), clicks where the tree says
a control is and types with real key presses (xdotool). Journeys run inside
journey-env.sh, which provides the display, the tray host and the buses.

A journey reads as the steps a person takes:

    with Journey("demo sign-in") as journey:
        app = journey.start_program()
        app.fill("Your email address", "demo@morvavpn.example")
        app.click("Sign In", BUTTON)
        app.wait_for("VPN Not Connected")

Every wait polls until its deadline. A failure raises JourneyFailed; the
journey then saves a screenshot and the names on screen before it ends.
"""
import json
import os
import queue
import re
import signal
import socket
import struct
import subprocess
import sys
import threading
import time
import urllib.parse
from pathlib import Path

import pyatspi
from PIL import Image

# A loaded machine starts the program and answers the tree slowly.
PATIENCE = float(os.environ.get("MORVA_JOURNEY_PATIENCE", "40"))
POLL = 0.15

BUTTON = frozenset({pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_PUSH_BUTTON_MENU, pyatspi.ROLE_TOGGLE_BUTTON,
                    pyatspi.ROLE_LINK, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_MENU_ITEM})
TEXT = frozenset({pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT})
ROW = frozenset({pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL})
DIALOG = frozenset({pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT})
RADIO = frozenset({pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_TOGGLE_BUTTON})
ANY = None


class JourneyFailed(Exception):
    pass


class SkipJourney(Exception):
    """The build leaves out what the journey needs (ctest reports a skip)."""


SKIP_STATUS = 77


def _role_names(roles):
    return "any role" if roles is None else "/".join(sorted(str(role)[5:].lower() for role in roles))


def _showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:  # the node went away while we looked
        return False


def _children(node):
    try:
        count = node.childCount
    except Exception:
        return
    for index in range(count):
        try:
            child = node.getChildAtIndex(index)
        except Exception:
            continue
        if child is not None:
            yield child


def _walk_showing(node):
    """Every node on screen: a hidden screen's subtree is left out."""
    yield node
    for child in _children(node):
        if _showing(child):
            yield from _walk_showing(child)


def _safe_name(node):
    try:
        return node.name or ""
    except Exception:
        return ""


def _safe_role(node):
    try:
        return node.getRole()
    except Exception:
        return None


class Program:
    """The running MorvaVPN, seen through its accessibility tree."""

    def __init__(self, process, log_path):
        self.process = process
        self.log_path = log_path
        self._app = None

    # -- reading the screen -------------------------------------------------

    def app(self):
        """The program's node on the desktop, told apart from an earlier run by its process id."""
        if self._app is not None:
            return self._app
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline:
            self._check_alive()
            desktop = pyatspi.Registry.getDesktop(0)
            for node in _children(desktop):
                try:
                    if node.name == "MorvaVPN" and node.get_process_id() == self.process.pid:
                        self._app = node
                        return node
                except Exception:
                    continue
            time.sleep(POLL)
        raise JourneyFailed("MorvaVPN (pid %d) never appeared on the accessibility bus" % self.process.pid)

    def nodes(self):
        return list(_walk_showing(self.app()))

    def names(self):
        return [name for name in (_safe_name(node) for node in self.nodes()) if name]

    def _match(self, name, roles, inside):
        if isinstance(name, re.Pattern):
            test = name.fullmatch
        else:
            test = name.__eq__
        top = self.app() if inside is None else inside
        for node in _walk_showing(top):
            if test(_safe_name(node)) and (roles is None or _safe_role(node) in roles):
                return node
        return None

    def find(self, name, roles=ANY, timeout=PATIENCE, inside=None):
        """The first showing node with this name (a text or a compiled pattern) and one of
        these roles, anywhere in the program or inside the given node."""
        deadline = time.monotonic() + timeout
        while True:
            self._check_alive()
            node = self._match(name, roles, inside)
            if node is not None:
                return node
            if time.monotonic() >= deadline:
                raise JourneyFailed("nothing named %r (%s) appeared within %ds; on screen: %r"
                                    % (_pattern_text(name), _role_names(roles), timeout, self.names()))
            time.sleep(POLL)

    def wait_for(self, name, roles=ANY, timeout=PATIENCE, inside=None):
        return self.find(name, roles, timeout, inside)

    def wait_until_gone(self, name, roles=ANY, timeout=PATIENCE):
        deadline = time.monotonic() + timeout
        while self._match(name, roles, None) is not None:
            if time.monotonic() >= deadline:
                raise JourneyFailed("%r was still on screen after %ds" % (_pattern_text(name), timeout))
            time.sleep(POLL)

    def wait_until(self, describe, condition, timeout=PATIENCE):
        """Polls condition() until it gives a true value, which is returned."""
        deadline = time.monotonic() + timeout
        while True:
            self._check_alive()
            value = condition()
            if value:
                return value
            if time.monotonic() >= deadline:
                raise JourneyFailed("%s did not happen within %ds; on screen: %r"
                                    % (describe, timeout, self.names()))
            time.sleep(POLL)

    def window_extents(self):
        """Where the main window is on the screen: the largest of the program's windows."""
        def area(extents):
            return extents[2] * extents[3]
        shown = [tuple(child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
                 for child in _children(self.app()) if _showing(child)]
        if not shown:
            raise JourneyFailed("MorvaVPN shows no window")
        return max(shown, key=area)

    def window_brightness(self):
        """The median brightness (0 to 255) of the program's window as it is on the screen now:
        low for the dark theme, high for the light one."""
        x, y, width, height = self.window_extents()
        picture = _screen().crop((x, y, x + width, y + height)).convert("L")
        histogram = picture.histogram()
        half, seen = width * height / 2, 0
        for level, count in enumerate(histogram):
            seen += count
            if seen >= half:
                return level
        return 255

    # -- acting -------------------------------------------------------------

    def click(self, name, roles=ANY, timeout=PATIENCE, inside=None):
        """Clicks the middle of a control as the tree places it on the screen."""
        node = self.find(name, roles, timeout, inside)
        self.click_node(node, _pattern_text(name))
        return node

    def click_node(self, node, what="a control"):
        x, y, width, height = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if width <= 0 or height <= 0:
            raise JourneyFailed("%s has no place on the screen" % what)
        xdotool("mousemove", "--sync", str(x + width // 2), str(y + height // 2), "click", "1")

    def go_to(self, entry):
        """Chooses an entry of the navigation bar at the bottom of the window."""
        bar = self.find("navigation")
        self.click(entry, BUTTON, inside=bar)

    def fill(self, field_name, text):
        """Clicks a text field (found by its name, usually its hint), empties it, types the
        text and waits until the field holds it (a password field: as many dots)."""
        field = self.click(field_name, TEXT)
        xdotool("key", "--clearmodifiers", "ctrl+a", "BackSpace")
        self.type(text)

        def holds_text():
            content = field.queryText()
            if _safe_role(field) == pyatspi.ROLE_PASSWORD_TEXT:  # tells only its length
                return content.characterCount == len(text)
            return content.getText(0, -1) == text
        self.wait_until("the field %r holding %r" % (field_name, text), holds_text)

    def sign_in(self, email, password):
        """Signs in on the sign-in screen and waits for the home screen."""
        self.fill("Your email address", email)
        self.fill("Password", password)
        self.click("Sign In", BUTTON)
        self.wait_for("VPN Not Connected")

    def type(self, text):
        xdotool("type", "--delay", "15", "--", text)

    def press(self, *keys):
        xdotool("key", "--clearmodifiers", *keys)

    # -- the process --------------------------------------------------------

    def _check_alive(self):
        status = self.process.poll()
        if status is not None:
            raise JourneyFailed("MorvaVPN ended with status %d; its output: %s" % (status, self.log_tail()))

    def log_tail(self, lines=30):
        try:
            return "\n" + "\n".join(Path(self.log_path).read_text(errors="replace").splitlines()[-lines:])
        except OSError:
            return "(no output)"

    def stop(self):
        """Ends the program as the session would at log-out (SIGTERM)."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=15)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._app = None


class Service:
    """The stand-in service (morva-fake-service) on the port the program was built for."""

    def __init__(self, process, base_url, journal):
        self.process = process
        self.base_url = base_url
        self.journal = journal

    def requests_to(self, path):
        """The bodies (parsed JSON) of the requests received for a path, oldest first."""
        bodies = []
        for line in Path(self.journal).read_text().splitlines():
            request = json.loads(line)
            if request["path"] == path:
                bodies.append(json.loads(request["body"]) if request["body"] else None)
        return bodies

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=15)


class Notifications:
    """The stand-in desktop notification service (fake-notifications): what it was asked
    to show, and presses of the buttons on it."""

    def __init__(self, process):
        self.process = process
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(json.loads(line))

    def next(self, timeout=PATIENCE):
        """The next notification shown (summary, body, actions, id …), waiting up to timeout."""
        try:
            return self.lines.get(timeout=timeout)
        except queue.Empty:
            raise JourneyFailed("no notification was shown within %d s" % timeout) from None

    def press(self, notification, key):
        """Presses the button `key` of a notification shown, as a person would."""
        self.process.stdin.write("invoke %d %s\n" % (notification["id"], key))
        self.process.stdin.flush()

    def stop(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            self.process.wait(timeout=15)


class Daemon:
    """The real helper daemon serving a temporary folder (journey-helper)."""

    def __init__(self, process, socket_path, log_path):
        self.process = process
        self.socket_path = socket_path
        self.log_path = log_path

    def status(self):
        """The daemon's answer to STATUS: "RUNNING" or "STOPPED"."""
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as connection:
            connection.settimeout(10)
            connection.connect(self.socket_path)
            connection.sendall(b"STATUS\n")
            connection.shutdown(socket.SHUT_WR)
            reply = b""
            while chunk := connection.recv(256):
                reply += chunk
        return reply.decode().strip()

    def tunnel_log(self):
        """What the stand-in sing-box wrote: a "start" line per launch, a "term" line per stop."""
        try:
            return Path(self.log_path).read_text()
        except OSError:
            return ""

    def stop(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class Journey:
    """One journey: its parts (program, service, daemon), its log and screenshots."""

    def __init__(self, title):
        self.title = title
        self.out = Path(os.environ.get("MORVA_JOURNEY_OUT", "journey-out"))
        self.out.mkdir(parents=True, exist_ok=True)
        for old in self.out.glob("*.png"):
            old.unlink()
        self._parts = []
        self._program = None
        self._shots = 0
        self._runs = 0

    def __enter__(self):
        print("journey: %s" % self.title, flush=True)
        return self

    def __exit__(self, kind, error, trace):
        if isinstance(error, SkipJourney):
            self._end_parts()
            print("skipped: %s" % error, flush=True)
            sys.exit(SKIP_STATUS)
        if error is not None:
            self._report_failure(error)
        self._end_parts()
        if error is not None:
            if isinstance(error, JourneyFailed):
                sys.exit("journey %r failed: %s" % (self.title, error))
            return False
        print("journey %r passed; screenshots in %s" % (self.title, self.out), flush=True)
        return False

    def step(self, text):
        print("  - %s" % text, flush=True)

    def fail(self, text):
        raise JourneyFailed(text)

    def checkpoint(self, name):
        """For a journey run by a driver that checks what the screen cannot show (traffic
        through the tunnel): says "checkpoint <name>" on standard output and waits for the
        driver's verdict on standard input, "ok" or what it found wrong."""
        print("checkpoint %s" % name, flush=True)
        verdict = sys.stdin.readline().strip()
        if verdict != "ok":
            self.fail("at the checkpoint %r the driver found: %s" % (name, verdict or "nothing (it has gone)"))

    # -- parts --------------------------------------------------------------

    def start_service(self, subscription=None, userinfo=None):
        """The stand-in service; with a subscription file, it lists that file's share links;
        with userinfo, it sends that subscription-userinfo header (usage, limit, expiry).
        For an https address a TLS front (tls_front.py) stands before it."""
        base_url = os.environ["MORVA_API_BASE_URL"]
        address = urllib.parse.urlsplit(base_url)
        if address.hostname not in ("127.0.0.1", "localhost") or address.port is None:
            raise SkipJourney("the program is built for the service at %s, not a local stand-in" % base_url)
        # An https address gets a TLS front (MORVA_JOURNEY_TLS_CERT and _KEY, signed by a
        # CA the program trusts) before the plain service on a port of its own.
        https = address.scheme == "https"
        journal = self.out / "service-requests.jsonl"
        journal.unlink(missing_ok=True)
        arguments = [os.environ["MORVA_FAKE_SERVICE"], "--port", "0" if https else str(address.port),
                     "--journal", str(journal)]
        if subscription is not None:
            arguments += ["--subscription", str(subscription)]
        if userinfo is not None:
            arguments += ["--userinfo", userinfo]
        process = subprocess.Popen(arguments, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        service = Service(process, base_url, journal)
        self._parts.append(service)
        first = process.stdout.readline()
        if "listening" not in first:
            raise JourneyFailed("the stand-in service did not start on port %d (is it taken?): %s"
                                % (address.port, first + process.stdout.read()))
        if https:
            plain_port = urllib.parse.urlsplit(first.split()[-1]).port
            front = subprocess.Popen([sys.executable, str(Path(__file__).with_name("tls_front.py")), str(address.port),
                                      str(plain_port), os.environ["MORVA_JOURNEY_TLS_CERT"],
                                      os.environ["MORVA_JOURNEY_TLS_KEY"]],
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            self._parts.append(Service(front, base_url, journal))
            if "listening" not in front.stdout.readline():
                raise JourneyFailed("the TLS front did not start on port %d: %s" % (address.port, front.stdout.read()))
        return service

    def start_notifications(self):
        """The stand-in desktop notification service on the journey's session bus."""
        process = subprocess.Popen([os.environ["MORVA_FAKE_NOTIFICATIONS"]], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, text=True)
        if process.stdout.readline().strip() != "ready":
            process.kill()
            raise JourneyFailed("the stand-in notification service did not start")
        notifications = Notifications(process)
        self._parts.append(notifications)
        return notifications

    def start_daemon(self):
        process = subprocess.Popen([os.environ["MORVA_JOURNEY_HELPER"]], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, text=True)
        daemon_parts = {}
        for _ in range(2):
            key, _, value = process.stdout.readline().strip().partition(" ")
            daemon_parts[key] = value
        if "socket" not in daemon_parts:
            process.kill()
            raise JourneyFailed("the helper daemon did not start")
        daemon = Daemon(process, daemon_parts["socket"], daemon_parts.get("log", ""))
        self._parts.append(daemon)
        return daemon

    def start_program(self, daemon=None):
        """Starts MorvaVPN; with a daemon, the program's helper client talks to it."""
        self._runs += 1
        environment = dict(os.environ, QT_QPA_PLATFORM="xcb")
        if daemon is not None:
            environment["MORVA_TEST_HELPER_SOCKET"] = daemon.socket_path
        log_path = self.out / ("program-%d.log" % self._runs)
        with open(log_path, "w") as log:
            process = subprocess.Popen([os.environ["MORVAVPN"]], env=environment, stdout=log,
                                       stderr=subprocess.STDOUT)
        program = Program(process, log_path)
        self._parts.append(program)
        self._program = program
        program.app()
        return program

    def _end_parts(self):
        # The program first, while the daemon it talks to is still there.
        for part in reversed(self._parts):
            try:
                part.stop()
            except Exception as error:  # clean-up goes on with the other parts
                print("could not stop %s: %s" % (type(part).__name__, error), file=sys.stderr)
        self._parts.clear()

    # -- evidence -----------------------------------------------------------

    def screenshot(self, label):
        """Saves the whole screen as <out>/<n>-<label>.png."""
        self._shots += 1
        path = self.out / ("%02d-%s.png" % (self._shots, re.sub(r"[^A-Za-z0-9]+", "-", label).strip("-")))
        _screen().save(path)
        return path

    def _report_failure(self, error):
        print("FAILED: %s" % error, file=sys.stderr, flush=True)
        try:
            print("screenshot: %s" % self.screenshot("failure"), file=sys.stderr)
        except Exception as shot_error:
            print("no screenshot: %s" % shot_error, file=sys.stderr)
        if self._program is not None:
            print("program output:%s" % self._program.log_tail(), file=sys.stderr, flush=True)


def _pattern_text(name):
    return name.pattern if isinstance(name, re.Pattern) else name


def xdotool(*arguments):
    result = subprocess.run(["xdotool", *arguments], capture_output=True, text=True, timeout=PATIENCE)
    if result.returncode != 0:
        raise JourneyFailed("xdotool %s failed: %s" % (" ".join(arguments), result.stderr.strip()))


def _screen():
    """The whole screen as a picture."""
    dump = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, check=True, timeout=30).stdout
    return _xwd_to_image(dump)


def _xwd_to_image(data):
    """An X window dump (the 24-bit TrueColor visual of Xvfb) as a picture."""
    fields = struct.unpack(">25I", data[:100])
    header_size, pixmap_width, pixmap_height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line, colours = fields[7], fields[11], fields[12], fields[19]
    layouts = {(32, 0): "BGRX", (32, 1): "XRGB", (24, 0): "BGR", (24, 1): "RGB"}
    layout = layouts.get((bits_per_pixel, byte_order))
    if layout is None:
        raise JourneyFailed("a screen dump with %d bits a pixel" % bits_per_pixel)
    start = header_size + colours * 12
    pixels = data[start:start + bytes_per_line * pixmap_height]
    return Image.frombuffer("RGB", (pixmap_width, pixmap_height), pixels, "raw", layout, bytes_per_line, 1)


_UNITS = {"B": 1, "KB": 1024, "MB": 1024 ** 2, "GB": 1024 ** 3, "TB": 1024 ** 4}


def byte_count(text):
    """The number of bytes in a figure the program shows, such as "54 KB" or "1.5 MB"."""
    found = re.search(r"([0-9]+(?:\.[0-9]+)?) (B|KB|MB|GB|TB)\b", text)
    if found is None:
        raise JourneyFailed("no amount of bytes in %r" % text)
    return float(found.group(1)) * _UNITS[found.group(2)]
