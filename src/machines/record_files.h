#pragma once
// The files of games on record, for the machines that keep them: read within bounds, written whole
// or not at all, with the statuses of their faults.

#include <optional>
#include <ostream>
#include <string>

#include "platform/machine.h"
#include "record/game_record.h"
#include "record/replaying_machine.h"

namespace korval {

inline constexpr int badRecordStatus = 2;  // the record could not be read, or is none: nothing was played
inline constexpr int replayDiffersStatus = 8;  // the replay went another way than the record
inline constexpr int unwritableRecordStatus = 9;

struct RecordFileReading {
    std::optional<GameRecord> record;
    std::string fault;  // when there is none: one line, naming the file and the line
};

RecordFileReading readRecordFile(const std::string& path);
// Writes the record into `path` whole; the reason when it could not.
std::optional<std::string> writeRecordFile(const std::string& path, const GameRecord& record);

// A run of the program on record: replayed from a record read beforehand, written down, or both.
struct RecordRun {
    std::string program;  // the name its lines on standard error start with
    const GameRecord* replay = nullptr;
    std::string replayFile;  // the replay's, to name it
    ReplayingMachine::Pace pace = ReplayingMachine::Pace::asRecorded;
    std::string recordFile;  // empty for none
    std::ostream* report = nullptr;  // told how many checks a replay matched, if it is to be
};

// Runs the program on `machine` as `run` asks and returns its status, or the status of a replay
// that differed from its record (the difference said on `errors`) or of a record not written.
int runOnRecord(Machine& machine, const RecordRun& run, std::ostream& errors);

}  // namespace korval
