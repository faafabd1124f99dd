#pragma once
// SIGTERM, SIGINT, SIGHUP (the terminal gone) and SIGQUIT ask the program to stop: caught here,
// each ends it as a closed window does, full screen left and the sound closed. They are caught
// before anything else starts (SDL, which then leaves them to us, the window, the sound), so
// that one that comes early is not lost either.

#include <signal.h>

#include <array>

namespace korval {

class StopSignals {
public:
    // Within a program that catches them already (a machine made in korval's main), another
    // catches nothing anew and keeps what came.
    StopSignals();
    // Gives the signals back the handling they had before.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Whether one of them came since the first was made.
    bool caught() const;

private:
    std::array<struct sigaction, 4> former_{};
};

}  // namespace korval
