#pragma once

namespace morva {

// Work that the first frame waits for anyway, meant to run on a worker thread
// while the main thread connects to the display and builds the window, so
// that it overlaps with that instead of queueing in front of the frame.
// Both do nothing on macOS, where neither fontconfig nor D-Bus is used.

// Reads the system's font configuration, which the first text drawn needs.
// Should the toolkit ask for it while this still runs, both read all of it:
// slower, not wrong.
void readFontConfiguration();

// Opens the session bus that the tray, the notifications and the desktop
// portal share. Needs the application object to exist.
void openSessionBus();

} // namespace morva
