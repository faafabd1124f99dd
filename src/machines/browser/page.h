#pragma once
// What the page (the libraries in library/) offers the program: the page's address and choices,
// the time of day, the canvas, Web Audio, and the waits that hand control back to the browser.

#include <cstdint>

extern "C" {

// What the machine offers the player to choose, each list first its default: the screens, by
// the names the page's address gives them (those not `listed` the address alone chooses), and the
// phosphors, with the colour of their light (0xRRGGBB) and the label the page shows.
void korval_web_offer_screen(const char* name, int listed);
void korval_web_offer_phosphor(const char* name, const char* label, int lit);
// Sets up the page and its events for a monitor of that shape and text colour (0xRRGGBB) and a
// speaker of that loudness (the square wave's height, of full scale); returns the index of the
// screen offered that the page's address or the player chose.
int korval_web_open_page(int shapeWidth, int shapeHeight, int textGrey, double loudness);
// The local time of day.
double korval_web_seconds_since_midnight();

// Shows a picture of one byte a pixel (1 lit) of the given mode (0 text), and keeps the text cells
// that go with it (`rows` times `columns` characters) for the page's status.
void korval_web_present(const std::uint8_t* pixels, int width, int height, int mode, const char* textCells, int rows,
                        int columns);

// Sounds a square wave for `seconds`, once the tones before it have ended.
void korval_web_tone(int hz, double seconds);
void korval_web_silence();
void korval_web_beep(int hz, double seconds);

// Gives control back to the browser until `milliseconds` have passed (never when negative) or the
// player types or clicks. `waiting` tells the page that the program has nothing to do until then.
void korval_web_sleep(double milliseconds, int waiting);

// A game on record that the page holds to replay, from a file or from its address: 0 for none, 1
// for a file's text, 2 for a link (the address after "#"); its size in bytes; its bytes, copied
// into `bytes`, after which the page holds it no more. The replay runs at the game's own pace
// unless the address asks for it as fast as it runs (?pace=fast; then silent).
int korval_web_replay_kind();
int korval_web_replay_size();
void korval_web_replay_take(std::uint8_t* bytes);
int korval_web_replay_fast();
// What came of it: refused (the reader's fault, naming the line), started (comparing `everyCheck`,
// or the end's alone, of a link), or ended with the checks that matched and the first difference
// ("" for none); `stopped` when the player ended it early.
void korval_web_replay_refused(const char* fault);
void korval_web_replay_started(int everyCheck);
void korval_web_replay_ended(int checksMatched, const char* difference, int stopped);
// The PC holds the program until the next key (1), or no longer holds it (0).
void korval_web_held(int held);

void korval_web_program_started();
// The program has ended with this exit status, and of this kind: "designed" when the player ended
// it, "no-graphics" when it found no graphics to run on, both endings of its own, or "failure" when
// it stopped on an error.
void korval_web_program_ended(int status, const char* kind);
// Starts a fresh program, a new instance of the module already compiled, and leaves this one
// behind where it stands: it never comes back. A run that starts while the page holds a game to
// replay is a run of the build that replays, fetched and compiled the first time.
void korval_web_start_again();
}
