// Games on record on the desktop: every record of tests/records replays on the SDL machine with
// every check as on the simulated machine, at its own pace through korval --replay too, and a bad
// record opens no window.

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "machines/desktop/sdl_machine.h"
#include "machines/record_files.h"
#include "support/built_programs.h"

namespace korval {
namespace {

TEST(DesktopRecords, EveryRecordOfTheCorpusReplaysOnTheDesktopWithEveryCheckMatching) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KORVAL_RECORDS)) {
        if (entry.path().extension() != ".txt") continue;
        const RecordFileReading reading = readRecordFile(entry.path().string());
        ASSERT_TRUE(reading.record) << reading.fault;
        SdlMachine machine(DesktopOptions{.mute = true});
        std::ostringstream report;
        std::ostringstream errors;
        const RecordRun run{"korval", &*reading.record, entry.path().string(), ReplayingMachine::Pace::asFastAsItRuns,
                            "",       &report};
        EXPECT_EQ(runOnRecord(machine, run, errors), *reading.record->end.exitStatus) << errors.str();
        EXPECT_EQ(errors.str(), "");
        EXPECT_EQ(report.str(),
                  entry.path().string() + ": " + std::to_string(reading.record->checks.size() + 1) + " checks match\n");
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}

TEST(DesktopRecords, KorvalReplaysARecordAtItsPaceWithEveryCheckMatching) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::string record = std::string(KORVAL_RECORDS) + "/quick-game.txt";
    const ProgramRun run = runBuiltProgram("korval", "--mute --replay '" + record + "'");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
}

TEST(DesktopRecords, ABadRecordOpensNoWindowAndSaysWhatIsWrong) {
    // No display at all: a window asked for would fail with a status of its own.
    setenv("SDL_VIDEODRIVER", "none-such", 1);
    const ProgramRun run = runBuiltProgram("korval", "--mute --replay /dev/null");
    EXPECT_EQ(run.status, badRecordStatus);
    EXPECT_EQ(run.errors, "korval: /dev/null line 1: cut short: the header has no korval-record line\n");
}

}  // namespace
}  // namespace korval
