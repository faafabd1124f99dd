// korval: the program on the desktop.

#include <cxxabi.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "app/run_program.h"
#include "machines/desktop/desktop_endings.h"
#include "machines/desktop/options.h"
#include "machines/desktop/sdl_machine.h"
#include "machines/desktop/stop_signals.h"
#include "machines/desktop/system_faults.h"
#include "machines/record_files.h"
#include "platform/pc.h"

namespace {

constexpr std::string_view outOfMemory = "korval: out of memory\n";

// Where memory runs out with nothing to unwind to (a static object before main: the command
// line's library builds its tables then), or with none left even to throw with, the end comes
// here; it says so as main does, without memory of its own.
[[noreturn]] void endOnTerminate() {
    const std::type_info* thrown = abi::__cxa_current_exception_type();
    if (thrown == nullptr || *thrown == typeid(std::bad_alloc) || *thrown == typeid(std::bad_array_new_length)) {
        [[maybe_unused]] const ssize_t said = ::write(STDERR_FILENO, outOfMemory.data(), outOfMemory.size());
        _exit(korval::outOfMemoryStatus);
    }
    std::abort();
}

struct EndsOnTerminate {
    EndsOnTerminate() { std::set_terminate(endOnTerminate); }
};
// Before every other static object of the program.
__attribute__((init_priority(101))) const EndsOnTerminate endsOnTerminate;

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
    const korval::StopSignals stopSignals;
    korval::ignoreBrokenPipes();
    korval::nameFaultsOfSystemLibraries();
    // Memory that runs out unwinds the program to here, the machine closing its window and its
    // sound on the way.
    try {
        korval::DesktopOptions options;
        const korval::CommandLine commandLine = korval::desktopCommandLine(options);
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        if (const auto status = commandLine.answer(commandLine.read(arguments), std::cout, std::cerr)) return *status;
        return play(options);
    } catch (const std::bad_alloc&) {
        std::cerr << outOfMemory;
        return korval::outOfMemoryStatus;
    }
}
