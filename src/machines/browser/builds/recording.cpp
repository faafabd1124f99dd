// The build of the page's program that a visit starts: it records, and a game the page holds to
// replay goes to the build that replays, which the page fetches for it.

#include "machines/browser/browser_record.h"
#include "machines/browser/page.h"

namespace korval {

int runOnPage(BrowserMachine& machine) {
    if (korval_web_replay_kind() != 0) korval_web_start_again();
    return runRecorded(machine, nullptr);
}

}  // namespace korval
