#pragma once
// The page's games on record: every run of the program on the page is recorded, for the page to
// keep as a file or a link at any time; a game the page holds (a file opened, a link followed)
// is replayed first, as the desktop replays one, the player's keys left out. The record is read
// by the record's own reader, and a bad one plays nothing.
// The page comes with two builds of the program: the one a visit starts, which records, and the
// one that replays as well, which the page fetches only when it holds a game to replay. Each has
// its own `runOnPage`; the first hands a held game to the second.

#include <string>

#include "app/run_program.h"
#include "machines/browser/browser_machine.h"

namespace korval {

// Runs the program on the page's machine, recorded, and returns its exit status.
int runOnPage(BrowserMachine& machine);

// Runs the program recorded over `machine` (the page's, or a replay over it), telling `next` of
// the program too when there is one.
int runRecorded(Machine& machine, ProgramWatcher* next);

// The record of the run so far, as a record's text and as a link.
std::string pageRecordText();
std::string pageRecordLink();

}  // namespace korval
