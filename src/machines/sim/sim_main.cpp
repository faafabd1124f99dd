// korval-sim: the program on the simulated machine, driven by commands on standard input, or
// replaying a game on record.

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "machines/record_files.h"
#include "machines/sim/sim_options.h"
#include "machines/sim/sim_session.h"

namespace {

constexpr int unwritableReplyStatus = 3;
constexpr int unreadableCommandsStatus = 4;

// Ends with the status of a failed read or write, said on standard error with the system's reason.
int failed(const char* what, const korval::SimEnding& ending, int status) {
    std::cerr << "korval-sim: " << what;
    if (ending.systemError != 0) std::cerr << ": " << std::strerror(ending.systemError);
    std::cerr << '\n';
    return status;
}

// Replays the record as fast as it runs and checks it (writing it again when asked): status 0
// when every check matched.
int replay(const korval::SimSettings& settings) {
    using namespace korval;
    const RecordFileReading reading = readRecordFile(settings.replayFile);
    if (!reading.record) {
        std::cerr << "korval-sim: " << reading.fault << '\n';
        return badRecordStatus;
    }
    SimMachine machine;
    const RecordRun run{"korval-sim",        &*reading.record,
                        settings.replayFile, ReplayingMachine::Pace::asFastAsItRuns,
                        settings.recordFile, &std::cout};
    return runOnRecord(machine, run, std::cerr);
}

// Runs the commands, and writes the game they played once they end.
int simulate(const korval::SimSettings& settings) {
    using namespace korval;
    GameRecord record;
    const bool recording = !settings.recordFile.empty();
    const SimEnding ending = runSimulator(settings, std::cin, std::cout, recording ? &record : nullptr);
    if (recording) {
        if (const auto fault = writeRecordFile(settings.recordFile, record)) {
            std::cerr << "korval-sim: cannot write the record " << settings.recordFile << ": " << *fault << '\n';
            return unwritableRecordStatus;
        }
    }
    switch (ending.kind) {
        case SimEnding::Kind::done:
            return 0;
        case SimEnding::Kind::unwritableReply:
            return failed("cannot write a reply to standard output", ending, unwritableReplyStatus);
        case SimEnding::Kind::unreadableCommands:
            return failed("cannot read the commands from standard input", ending, unreadableCommandsStatus);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace korval;
    ignoreBrokenPipes();
    SimSettings settings;
    const CommandLine commandLine = simCommandLine(settings);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (const auto status = commandLine.answer(commandLine.read(arguments), std::cout, std::cerr)) return *status;
    std::ios::sync_with_stdio(false);
    if (!settings.replayFile.empty()) return replay(settings);
    return simulate(settings);
}
