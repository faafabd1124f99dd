// Games on record through korval-sim: recorded from its commands, replayed and checked, a replay
// that goes another way named at its first difference, and a bad record or an unwritable one
// refused with a status of its own.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "machines/record_files.h"
#include "support/built_programs.h"
#include "support/files.h"

namespace korval {
namespace {

// Several edits below look for lines these keys leave in the record: `t left`, `t x`, `t f1` and
// the final `exit 0`. A change of keys or of the way the game is left here has to keep those, or
// change the patterns with it.
const std::string quickGame =
    "until MAAK UW KEUZE\nrun 0.5\nkey 1\nrun 0.5\nkey 1\nrun 3\nkey up up up left\nrun 2.3\n"
    "key x\nrun 1\nkey f1\nrun 1.5\nkey esc\nuntil MAAK UW KEUZE\nrun 0.5\nkey 9\nrun 5\n";

// The running test's name is part of the path, so tests run side by side do not overwrite each
// other's files. It can only be called inside a test, since there is no current test outside one.
// The same `name` twice in one test is the same file.
std::string tempFile(const std::string& name) {
    return ::testing::TempDir() + "korval_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
           name;
}

// The quick game's record, made by korval-sim.
std::string recordedQuickGame() {
    const std::string file = tempFile("quick.txt");
    // A failure in this helper is noted but does not stop the calling test, which goes on with
    // whatever text the file holds.
    const ProgramRun run = runBuiltProgram("korval-sim", "--record '" + file + "'", quickGame);
    EXPECT_EQ(run.status, 0) << run.errors;
    // The record's checks watch the screen in front of the commands' own watcher, which still sees it.
    EXPECT_NE(run.out.find("\"text\":\"MAAK UW KEUZE\""), std::string::npos) << run.out;
    return readFile(file);
}

ProgramRun replay(const std::string& record) {
    const std::string file = tempFile("replayed.txt");
    // The stream is a temporary, closed at the end of this statement, so the whole record is on
    // disk before the program starts. Binary mode keeps the bytes as they are, which the noise
    // case relies on.
    std::ofstream(file, std::ios::binary) << record;
    return runBuiltProgram("korval-sim", "--replay '" + file + "'");
}

TEST(Replay, ARecordedGameReplaysWithEveryCheckMatching) {
    const std::string record = recordedQuickGame();
    // Without a check in the record the count matched below could be 0, and the replay would prove
    // nothing.
    EXPECT_NE(record.find("\ncheck "), std::string::npos);
    EXPECT_NE(record.find(" t f1\n"), std::string::npos);
    EXPECT_NE(record.find("\nend "), std::string::npos);
    const ProgramRun run = replay(record);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(std::regex_search(run.out, std::regex(": [0-9]+ checks match\n$"))) << run.out;
    EXPECT_EQ(run.errors, "");
}

// The record with the first match of `pattern` replaced.
std::string edited(const std::string& record, const std::string& pattern, const std::string& replacement) {
    // A pattern that matches nowhere gives the record back unchanged, so callers have to notice
    // that themselves.
    return std::regex_replace(record, std::regex(pattern), replacement, std::regex_constants::format_first_only);
}

// One edit of a good record, given to `edited`. In a replacement, `$01` is the first group with
// two digits: `$01` and sixteen zeros keeps the start of the line and blanks one digest, where
// `$1` followed by a zero would be read as group 10.
struct Tampering {
    const char* what;
    const char* pattern;
    const char* replacement;
    const char* difference;  // a part of the line that names it
};

// Edits of check and end lines leave the play alone and change what it is compared with; the last
// two change the keys, so the play itself departs from untouched checks. The check too many takes
// its tick from the end line: `end 50` becomes a check at 50 followed by `end 50`, which the
// program never reaches as a check.
TEST(Replay, AReplayThatGoesAnotherWayNamesItsFirstDifferenceWithAStatusOfItsOwn) {
    const std::string record = recordedQuickGame();
    const Tampering tamperings[] = {
        {"another screen at a check", "(\ncheck [0-9]+ )[0-9a-f]{16}", "$010000000000000000", "differs: the screen"},
        {"another state at a check", "(\ncheck [0-9]+ [0-9a-f]{16} )[0-9a-f]{16}", "$010000000000000000",
         "differs: the state"},
        {"other tones at a check", "(\ncheck [0-9]+ [0-9a-f]{16} [0-9a-f]{16} )[0-9a-f]{16}", "$010000000000000000",
         "differs: the tones"},
        {"the last check left out", "\ncheck [^\n]*(\nend )", "$1", "that the record does not have"},
        {"a check too many", "\nend ([0-9]+)", "\ncheck $1 0000000000000000 0000000000000000 0000000000000000\nend $1",
         "never came"},
        {"another end's status", "exit 0", "exit 1", "ended with status 0, the record's with 1"},
        {"another end's screen", "(exit 0 )[0-9a-f]{16}", "$010000000000000000", "the end at tick"},
        {"an arrow left out", "\n[0-9]+ [0-9]+ t left", "", "differs: the screen, the state"},
        {"another key typed", " t x\n", " t up\n", "differs: the screen, the state"},
    };
    for (const auto& tampering : tamperings) {
        const std::string changed = edited(record, tampering.pattern, tampering.replacement);
        // A pattern that no longer fits the record format is reported here by name, not as a
        // replay that failed to differ. It ends the test, so the later edits are not tried.
        ASSERT_NE(changed, record) << tampering.what;
        const ProgramRun run = replay(changed);
        EXPECT_EQ(run.status, replayDiffersStatus) << tampering.what;
        EXPECT_NE(run.errors.find(tampering.difference), std::string::npos) << tampering.what << ": " << run.errors;
        // After a changed key many later checks may differ too, yet one line comes out: the replay
        // reports the first and no more.
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << tampering.what << ": " << run.errors;
    }
}

TEST(Replay, ARecordingStoppedWithTheProgramRunningReplaysToThere) {
    const std::string file = tempFile("stopped.txt");
    ASSERT_EQ(
        runBuiltProgram("korval-sim", "--record '" + file + "'", "until MAAK UW KEUZE\nrun 0.5\nkey 1\nrun 4\nquit\n")
            .status,
        0);
    const std::string record = readFile(file);
    // Such a record ends in `stop` after its two numbers, where a finished game has `exit`, a
    // status and a screen digest.
    EXPECT_TRUE(std::regex_search(record, std::regex("\nend [0-9]+ [0-9]+ stop\n$"))) << record;
    const ProgramRun run = replay(record);
    EXPECT_EQ(run.status, 0) << run.errors;
}

TEST(Replay, ABadRecordPlaysNothingAndSaysWhatIsWrongInOneLine) {
    const std::string record = recordedQuickGame();
    // The text is a std::string because the noise is built with an explicit length of 7. Its
    // literal is split after `\x7f`, since the `E` that follows is a hex digit and would be taken
    // into the escape. A record cut in half may break at any line, so only the word `line` is
    // looked for.
    const struct {
        const char* what;
        std::string text;
        const char* fault;
    } cases[] = {
        {"cut short", record.substr(0, record.size() / 2), " line "},
        {"another map", edited(record, "\nmap [0-9a-f]+", "\nmap " + std::string(64, '0')),
         " line 3: recorded on other map data"},
        {"binary noise",
         std::string("\x7f"
                     "ELF\x02\x01\x01",
                     7),
         " line 1: a byte that is no printable text"},
    };
    for (const auto& bad : cases) {
        const ProgramRun run = replay(bad.text);
        EXPECT_EQ(run.status, badRecordStatus) << bad.what;
        // Empty output shows that the record was refused before any of it was played.
        EXPECT_EQ(run.out, "") << bad.what;
        EXPECT_TRUE(run.errors.starts_with("korval-sim: ")) << bad.what << ": " << run.errors;
        EXPECT_NE(run.errors.find(bad.fault), std::string::npos) << bad.what << ": " << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << bad.what;
    }
    const ProgramRun missing = runBuiltProgram("korval-sim", "--replay /nonexistent/game.txt");
    EXPECT_EQ(missing.status, badRecordStatus);
    // A file that cannot be opened has no line to name, so the message carries the system's own
    // reason.
    EXPECT_EQ(missing.errors, "korval-sim: /nonexistent/game.txt: No such file or directory\n");
}

TEST(Replay, ARecordThatCannotBeWrittenIsSaidWithAStatusOfItsOwnAndLeavesNoPartOfIt) {
    // The first path fails when the file is opened; `/dev/full` opens, but writing to it fails as
    // on a full disk.
    for (const std::string& file : {std::string("/nonexistent/game.txt"), std::string("/dev/full")}) {
        const ProgramRun run = runBuiltProgram("korval-sim", "--record " + file, "run 1\n");
        EXPECT_EQ(run.status, unwritableRecordStatus) << file;
        EXPECT_TRUE(run.errors.starts_with("korval-sim: cannot write the record " + file + ": ")) << run.errors;
    }
    const std::string folder = tempFile("folder");
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/game.txt";
    std::ofstream(file) << "the old record\n";
    // Nothing can be created in the folder now, though the old file itself can still be written. A
    // recorder that wrote straight over it would succeed and lose the old record.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const ProgramRun run = runBuiltProgram("korval-sim", "--record '" + file + "'", "run 1\n");
    // Write permission comes back before the checks, so the folder can be cleaned up even when one
    // of them fails.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    // Root is not held by the permission bits, so its recording may succeed and replace the old
    // file.
    if (::geteuid() != 0) {
        EXPECT_EQ(run.status, unwritableRecordStatus);
        EXPECT_EQ(readFile(file), "the old record\n");
    }
    // This holds for root as well: either way the folder has just the one `game.txt`.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1)
        << "no part of a record left beside it";
}

// Each record of tests/records, replayed and recorded again, comes out the same: the replay handed
// every input at the moment it was recorded, and every check agreed. A record made on the desktop
// comes back as one of the replay's own machine, which polls as the simulated machine does and
// whose work takes no time, so that the program ends a moment sooner after its last key.
TEST(Replay, EveryRecordOfTheCorpusRecordedAgainFromItsReplayIsTheSame) {
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KORVAL_RECORDS)) {
        if (entry.path().extension() != ".txt") continue;
        const std::string again = tempFile(entry.path().filename().string());
        const ProgramRun run =
            runBuiltProgram("korval-sim", "--replay '" + entry.path().string() + "' --record '" + again + "'");
        EXPECT_EQ(run.status, 0) << entry.path() << ": " << run.errors;
        const RecordFileReading original = readRecordFile(entry.path().string());
        // Not const, because the fields that may rightly differ are overwritten below before the
        // texts are compared.
        RecordFileReading recordedAgain = readRecordFile(again);
        ASSERT_TRUE(original.record && recordedAgain.record) << original.fault << recordedAgain.fault;
        // A poll time of 0 marks a record from a machine whose clock runs on its own. Its replay
        // writes down its own poll time and may end at another microsecond of the same tick. Both
        // are checked first and then set to the original's values, so the rest must match byte for
        // byte.
        if (original.record->pollMicroseconds == 0) {
            EXPECT_EQ(recordedAgain.record->pollMicroseconds, realMachineReplayPollMicroseconds);
            recordedAgain.record->pollMicroseconds = 0;
            EXPECT_EQ(recordedAgain.record->end.time.tick, original.record->end.time.tick);
            recordedAgain.record->end.time = original.record->end.time;
            EXPECT_EQ(recordText(*recordedAgain.record), readFile(entry.path().string())) << entry.path();
        } else {
            EXPECT_EQ(readFile(again), readFile(entry.path().string())) << entry.path();
        }
        ++replayed;
    }
    // An empty folder would otherwise pass without a single replay.
    EXPECT_GT(replayed, 0);
}

}  // namespace
}  // namespace korval
