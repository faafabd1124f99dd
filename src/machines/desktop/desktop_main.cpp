// korval: the program on the desktop.

#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/run_program.h"
#include "machines/desktop/desktop_endings.h"
#include "machines/desktop/options.h"
#include "machines/desktop/sdl_machine.h"
#include "machines/record_files.h"
#include "platform/pc.h"

namespace {

// Plays the program on the desktop and returns the exit status. A record to replay is read
// whole before the window opens, and a bad one plays nothing.
int play(const korval::DesktopOptions& options) {
    using namespace korval;
    std::optional<GameRecord> replay;
    if (!options.replayFile.empty()) {
        RecordFileReading reading = readRecordFile(options.replayFile);
        if (!reading.record) {
            std::cerr << "korval: " << reading.fault << '\n';
            return badRecordStatus;
        }
        replay = std::move(reading.record);
    }
    SdlMachine machine(options);
    if (!replay && options.recordFile.empty()) {
        Pc pc(machine);
        return machine.exitStatus(runProgram(pc));
    }
    const RecordRun run{"korval", replay ? &*replay : nullptr, options.replayFile, ReplayingMachine::Pace::asRecorded,
                        options.recordFile};
    return machine.exitStatus(runOnRecord(machine, run, std::cerr));
}
}  // namespace

int main(int argc, char** argv) {
    // Memory that runs out unwinds the program to here, the machine closing its window and its
    // sound on the way.
    try {
        korval::DesktopOptions options;
        const korval::CommandLine commandLine = korval::desktopCommandLine(options);
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        if (const auto status = commandLine.answer(commandLine.read(arguments), std::cout, std::cerr)) return *status;
        return play(options);
    } catch (const std::bad_alloc&) {
        std::cerr << "korval: out of memory\n";
        return korval::outOfMemoryStatus;
    }
}
