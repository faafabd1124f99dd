#include "machines/desktop/stop_signals.h"

namespace korval {

namespace {

constexpr std::array<int, 4> stops = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

volatile sig_atomic_t stopCaught = 0;
int catching = 0;  // the StopSignals alive

void noteStop(int /*signal*/) { stopCaught = 1; }

// Catches the signal unless it came ignored (nohup ignores SIGHUP, a shell's background job
// SIGINT and SIGQUIT).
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
    if (catching++ > 0) return;
    stopCaught = 0;
    for (std::size_t i = 0; i < stops.size(); ++i) catchStop(stops[i], former_[i]);
}

StopSignals::~StopSignals() {
    if (--catching > 0) return;
    for (std::size_t i = 0; i < stops.size(); ++i) sigaction(stops[i], &former_[i], nullptr);
}

bool StopSignals::caught() const { return stopCaught != 0; }

}  // namespace korval
