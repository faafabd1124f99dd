#pragma once
// The files of games on record, for the machines that keep them: read within bounds, written whole
// or not at all, with the statuses of their faults.

#include <optional>
#include <string>

#include "record/game_record.h"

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

}  // namespace korval
