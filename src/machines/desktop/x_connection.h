#pragma once
// The window's connection to its X server. When a connection fails (the server gone, or no memory
// left for Xlib's own buffers), Xlib's answer is to print a line and end the process on the spot,
// wherever it is. Here the failure is said on standard error in the desktop's words; the window's
// own connection carries on, answering nothing, so that the desktop ends the program in order.

#include <SDL.h>

#include <optional>

namespace korval {

// From here on, until the watch stops, a failed connection is said here; one that is not the
// watched window's (SDL's others, or one failing before the window is there) still ends the
// process at once, with the desktop's status for it.
void watchXConnections();
// The window's connection carries on after a failure, where the window is shown through X; false
// elsewhere.
bool carryOnAfterFailureOf(SDL_Window* window);
// The window is closed, and SDL's video with it (or left alone after a failure).
void stopWatchingXConnections();
// The exit status for the failure of the window's connection, if it failed (desktop_endings.h).
std::optional<int> xConnectionFailure();

}  // namespace korval
