#pragma once

#include "helper_fixture.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace morva::helper::test {

// While it lives, connections made from this thread come from ordinaryUser()
// and someone else sits at the daemon's console, so the daemon refuses them.
//
// Unlike runAsOrdinaryUser(), this keeps the test's own thread and its event
// loop: under root the raw system call switches this thread alone (the
// daemon's thread stays root) and keeps 0 as the saved user id, so that the
// destructor can switch back.
class NonConsolePeer {
public:
    explicit NonConsolePeer(RunningHelper &daemon)
    {
        const uid_t peer = ordinaryUser();
        if (::geteuid() == 0)
            m_switched = ::syscall(SYS_setresuid, peer, peer, 0) == 0;
        daemon.setConsoleUser(static_cast<int>(peer) + 1);
    }
    ~NonConsolePeer()
    {
        if (m_switched)
            static_cast<void>(::syscall(SYS_setresuid, 0, 0, 0));
    }
    NonConsolePeer(const NonConsolePeer &) = delete;
    NonConsolePeer &operator=(const NonConsolePeer &) = delete;

    // False when the test runs as root and could not leave it.
    bool isValid() const { return ::geteuid() != 0; }

private:
    bool m_switched = false;
};

} // namespace morva::helper::test
