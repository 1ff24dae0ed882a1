#pragma once

// Hooks for the tests that drive the real program; compiled in only when the
// build has MORVA_TEST_HOOKS on (builds with tests). Shipped builds read no
// environment here.

#include "app_main.h"

namespace morva {

// MORVA_TEST_HELPER_SOCKET: the socket of a helper daemon the test runs.
AppMainOptions testHookOptions();

// MORVA_TEST_SERVER: a share link chosen as the server once the root runs, as
// the servers screen would choose it (the test has no service account).
void applyTestHooks(AppMain &app);

} // namespace morva
