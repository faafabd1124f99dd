#pragma once
// SDL turns SIGINT and SIGTERM into a request to quit. SIGHUP (the terminal gone) and SIGQUIT
// would end the process on the spot, leaving full screen and the sound device to the system;
// caught here, they end the program the same way.

#include <signal.h>

namespace korval {

class StopSignals {
public:
    StopSignals();
    // Gives the signals back the handling they had before.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Whether one of them came since this was made.
    bool caught() const;

private:
    struct sigaction formerHangUp_ {};
    struct sigaction formerQuit_ {};
};

}  // namespace korval
