/*
 * Runs the program through a recorder and lets the page read that record while the run lasts.
 */
#include "machines/browser/browser_record.h"

#include "platform/pc.h"
#include "record/record_link.h"
#include "record/recording_machine.h"

namespace korval {

namespace {
const RecordingMachine* theRecorder = nullptr;
}  // namespace

int runRecorded(Machine& machine, ProgramWatcher* next) {
    RecordingMachine recorder(machine, next);
    // Set before the program starts and cleared before the recorder goes out of scope; without one
    // the page gets empty text.
    theRecorder = &recorder;
    Pc pc(recorder);
    const int status = runProgram(pc, &recorder);
    theRecorder = nullptr;
    return status;
}

std::string pageRecordText() { return theRecorder ? recordText(theRecorder->record()) : std::string(); }

std::string pageRecordLink() { return theRecorder ? recordLink(theRecorder->record()) : std::string(); }

}  // namespace korval
