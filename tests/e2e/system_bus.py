"""A private system bus for the test network: a dbus-daemon of its own with a
system bus's rules (EXTERNAL authentication; only root may own logind's name;
method calls only to the bus itself), and the stand-in logind (fake-login1)
owning org.freedesktop.login1 on it. The machine's own system bus is never used.
"""

import os
import subprocess

from testnet import Background, Closing, wait_until

CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <deny own="*"/>
    <deny send_type="method_call"/>
    <allow send_destination="org.freedesktop.DBus"/>
    <allow send_type="signal"/>
    <allow send_requested_reply="true" send_type="method_return"/>
    <allow send_requested_reply="true" send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
    <allow receive_type="signal"/>
  </policy>
  <policy user="root">
    <allow own="org.freedesktop.login1"/>
  </policy>
</busconfig>
"""


class SystemBus(Closing):
    def __init__(self, work, fake_login1):
        self.work = work
        self.fake_login1 = fake_login1
        self.socket = os.path.join(work, "system_bus_socket")
        self.address = "unix:path=" + self.socket
        self._daemon = None
        self._login1 = None

    def _open(self):
        config = os.path.join(self.work, "system-bus.conf")
        with open(config, "w") as f:
            f.write(CONFIG.format(socket=self.socket))
        self._daemon = Background(["dbus-daemon", "--nofork", "--nopidfile", "--config-file=" + config],
                                  os.path.join(self.work, "system-bus.log"))
        wait_until(lambda: os.path.exists(self.socket), "the private system bus")
        self._login1 = subprocess.Popen([self.fake_login1], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        env=self.environment(), text=True)
        self._expect("ready")

    def environment(self):
        return dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=self.address)

    def _expect(self, line):
        got = self._login1.stdout.readline().strip()
        if got != line:
            raise AssertionError(f"fake-login1 said {got!r}, expected {line!r}")

    def prepare_for_sleep(self, sleeping):
        """logind's PrepareForSleep(sleeping), sent once this returns."""
        word = "sleep" if sleeping else "resume"
        self._login1.stdin.write(word + "\n")
        self._login1.stdin.flush()
        self._expect("sent " + word)

    def close(self):
        if self._login1:
            self._login1.stdin.close()
            self._login1.wait(timeout=10)
            self._login1.stdout.close()
            self._login1 = None
        if self._daemon:
            self._daemon.close()
            self._daemon = None
