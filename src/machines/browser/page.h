#pragma once
// What the page (korval_web.js) offers the program: the page's address, the time of day, the
// canvas, Web Audio, and the waits that hand control back to the browser.

#include <cstdint>

extern "C" {

// Sets up the canvas and the page's events; returns the graphics mode of the screen that the
// page's address asks for: 3 (720x348) or 2 (640x200).
int korval_web_open_page();
// The local time of day.
double korval_web_seconds_since_midnight();

// Shows a picture of one byte a pixel (1 lit) of the given mode (0 text), and keeps the text cells
// that go with it (`rows` times `columns` characters) for the page's status.
void korval_web_present(const std::uint8_t* pixels, int width, int height, int mode, const char* textCells, int rows,
                        int columns);

// Sounds a square wave for `seconds`, once the tones before it have ended.
void korval_web_tone(int hz, double seconds);
void korval_web_silence();

// Gives control back to the browser until `milliseconds` have passed (never when negative) or the
// player types or clicks. `waiting` tells the page that the program has nothing to do until then.
void korval_web_sleep(double milliseconds, int waiting);

void korval_web_program_started();
// The program has ended with this exit status: 0 when the player ended it, another when it could
// not go on.
void korval_web_program_ended(int status);
// Starts a fresh program, a new instance of the module already compiled, and leaves this one
// behind where it stands: it never comes back.
void korval_web_start_again();
}
