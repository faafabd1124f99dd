/*
 * Reads and writes game records, and runs the program through a stack of machines built for one
 * run. The real machine is at the bottom, a replaying one may wrap it, a recording one may wrap
 * either, and the PC stands on the topmost. After the program returns, the record is written first
 * and the replay judged second, so both faults can be reported but the replay's status wins.
 */
#include "machines/record_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "app/run_program.h"
#include "machines/whole_file.h"
#include "platform/pc.h"
#include "record/recording_machine.h"

namespace korval {

namespace {
constexpr std::size_t readBlock = 65536;
}  // namespace

RecordFileReading readRecordFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {std::nullopt, path + ": " + std::strerror(errno)};
    // One byte past the longest record is enough to refuse a longer file.
    std::string text;
    char block[readBlock];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Kept before close, which may set errno itself.
            const int error = errno;
            ::close(fd);
            return {std::nullopt, path + ": " + std::strerror(error)};
        }
        if (got == 0) break;
        text.append(block, static_cast<std::size_t>(got));
        // Blocks are appended whole, so the text ends at most 65536 bytes past the limit.
        if (text.size() > longestRecordBytes) break;
    }
    ::close(fd);
    RecordReading reading = readRecord(text, builtInMapHash());
    if (!reading.record) return {std::nullopt, faultLine(path, reading.fault)};
    return {std::move(reading.record), {}};
}

std::optional<std::string> writeRecordFile(const std::string& path, const GameRecord& record) {
    if (const std::error_code error = writeWholeFile(path, recordText(record))) return error.message();
    return std::nullopt;
}

int runOnRecord(Machine& machine, const RecordRun& run, std::ostream& errors) {
    // Declared before the recorder and the PC, which point into it, so that it is destroyed after
    // them.
    std::optional<ReplayingMachine> replay;
    if (run.replay != nullptr) replay.emplace(machine, *run.replay, run.pace);
    Machine& played = replay ? static_cast<Machine&>(*replay) : machine;
    std::optional<RecordingMachine> recorder;
    if (!run.recordFile.empty()) recorder.emplace(played, replay ? &*replay : nullptr);
    Pc pc(recorder ? static_cast<Machine&>(*recorder) : played);
    // The program has one watcher: the recorder if there is one, which was handed the replay
    // above, else the replay itself.
    ProgramWatcher* watcher = recorder ? static_cast<ProgramWatcher*>(&*recorder) : nullptr;
    if (!watcher && replay) watcher = &*replay;
    int status = runProgram(pc, watcher);
    if (recorder) {
        if (const auto fault = writeRecordFile(run.recordFile, recorder->record())) {
            errors << run.program << ": cannot write the record " << run.recordFile << ": " << *fault << '\n';
            // No return here: a replay that differed still gives 8 instead of 9.
            status = unwritableRecordStatus;
        }
    }
    if (!replay) return status;
    const ReplayingMachine::Outcome outcome = replay->outcome();
    if (outcome.difference) {
        errors << run.program << ": " << run.replayFile << ": " << *outcome.difference << '\n';
        return replayDiffersStatus;
    }
    if (run.report != nullptr && !outcome.quitByPlayer) {
        *run.report << run.replayFile << ": " << outcome.checksMatched << " checks match\n" << std::flush;
    }
    return status;
}

}  // namespace korval
