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

// Replays the record and checks it: status 0 when every check matched.
int replay(const std::string& file) {
    using namespace korval;
    const RecordFileReading reading = readRecordFile(file);
    if (!reading.record) {
        std::cerr << "korval-sim: " << reading.fault << '\n';
        return badRecordStatus;
    }
    const auto outcome = replayOnSimulator(*reading.record);
    if (outcome.difference) {
        std::cerr << "korval-sim: " << file << ": " << *outcome.difference << '\n';
        return replayDiffersStatus;
    }
    std::cout << file << ": " << outcome.checksMatched << " checks match\n" << std::flush;
    return 0;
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
    SimSettings settings;
    const CommandLine commandLine = simCommandLine(settings);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (const auto status = commandLine.answer(commandLine.read(arguments), std::cout, std::cerr)) return *status;
    std::ios::sync_with_stdio(false);
    if (!settings.replayFile.empty()) return replay(settings.replayFile);
    return simulate(settings);
}
