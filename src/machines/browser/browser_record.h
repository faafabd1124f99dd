#pragma once
// The page's games on record: every run of the program on the page is recorded, for the page to
// keep as a file or a link at any time; a game the page holds (a file opened, a link followed)
// is replayed first, as the desktop replays one, the player's keys left out. The record is read
// by the record's own reader, and a bad one plays nothing.

#include <string>

#include "machines/browser/browser_machine.h"

namespace korval {

// Runs the program on the page's machine, recorded, and returns its exit status.
int runOnPage(BrowserMachine& machine);

// The record of the run so far, as a record's text and as a link.
std::string pageRecordText();
std::string pageRecordLink();

}  // namespace korval
