#include "machines/desktop/stop_signals.h"

namespace korval {

namespace {

volatile sig_atomic_t stopCaught = 0;

void noteStop(int /*signal*/) { stopCaught = 1; }

// Catches the signal unless it came ignored (nohup ignores SIGHUP, a shell's background job
// SIGQUIT), as SDL does with SIGINT and SIGTERM.
void catchStop(int signal, struct sigaction& former) {
    sigaction(signal, nullptr, &former);
    if (former.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_handler = noteStop;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

}  // namespace

StopSignals::StopSignals() {
    stopCaught = 0;
    catchStop(SIGHUP, formerHangUp_);
    catchStop(SIGQUIT, formerQuit_);
}

StopSignals::~StopSignals() {
    sigaction(SIGHUP, &formerHangUp_, nullptr);
    sigaction(SIGQUIT, &formerQuit_, nullptr);
}

bool StopSignals::caught() const { return stopCaught != 0; }

}  // namespace korval
