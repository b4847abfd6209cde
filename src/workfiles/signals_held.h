#pragma once

#include <pthread.h>
#include <signal.h>

#include <initializer_list>

namespace voxmelo {

// Holds back SIGINT, SIGTERM and SIGHUP on this thread while it lives: a signal that comes
// meanwhile waits, then ends the run as usual. The swaps of a set of files are few and short;
// cut off between two of them, the folder would hold files of two creations.
class TerminationSignalsHeld {
  public:
    TerminationSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            sigaddset(&held, signal);
        }
        ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~TerminationSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    TerminationSignalsHeld(const TerminationSignalsHeld&) = delete;
    TerminationSignalsHeld& operator=(const TerminationSignalsHeld&) = delete;

  private:
    sigset_t previous_;
};

}  // namespace voxmelo
