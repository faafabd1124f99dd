// A game on record as a link: every game of the corpus comes back from its link as its record
// without the checks but the end's, short enough for an address, replays to the same end, and a
// bad link is refused as a bad record is.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/run_program.h"
#include "platform/pc.h"
#include "record/record_link.h"
#include "record/replaying_machine.h"
#include "support/files.h"

namespace korval {
namespace {

// The longest address a link of a whole game of 150 seconds may take.
constexpr std::size_t longestGameLink = 2000;

struct CorpusRecord {
    std::string name;
    GameRecord record;
};

std::vector<CorpusRecord> corpus() {
    std::vector<CorpusRecord> records;
    for (const auto& entry : std::filesystem::directory_iterator(KORVAL_RECORDS)) {
        if (entry.path().extension() != ".txt") continue;
        RecordReading reading = readRecord(readFile(entry.path().string()), builtInMapHash());
        EXPECT_TRUE(reading.record) << entry.path() << ": " << reading.fault.what;
        if (reading.record) records.push_back({entry.path().filename().string(), std::move(*reading.record)});
    }
    EXPECT_FALSE(records.empty());
    return records;
}

// A machine that shows and sounds nothing, under a replay that runs as fast as it can.
class QuietMachine final : public Machine {
public:
    bool offersGraphics(DisplayMode /*mode*/) const override { return true; }
    MachineTiming timing() const override { return {}; }
    double steadySeconds() override { return 0; }
    double secondsSinceMidnight() override { return 0; }
    void takeEvents(MachineEvents& /*events*/) override {}
    void waitUntil(double /*deadline*/, WaitKind /*kind*/) override {}
    void show(const ScreenPicture& /*picture*/) override {}
    void sound(const Tone& /*tone*/) override {}
    void silence() override {}
    void beep(const Tone& /*tone*/) override {}
};

ReplayingMachine::Outcome replayed(const GameRecord& record, ReplayingMachine::Checks checks) {
    QuietMachine quiet;
    ReplayingMachine replay(quiet, record, ReplayingMachine::Pace::asFastAsItRuns, checks);
    Pc pc(replay);
    runProgram(pc, &replay);
    return replay.outcome();
}

TEST(RecordLink, HoldsEveryGameOfTheCorpusAsItsRecordWithoutTheChecksButTheEnds) {
    for (const auto& [name, record] : corpus()) {
        const std::string link = recordLink(record);
        EXPECT_EQ(link.substr(0, recordLinkMark.size()), recordLinkMark) << name;
        EXPECT_EQ(link.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.",
                                         recordLinkMark.size()),
                  std::string::npos)
            << name << ": a character an address would escape";
        const RecordReading reading = readRecordLink(link, builtInMapHash());
        ASSERT_TRUE(reading.record) << name << ": " << reading.fault.line << ": " << reading.fault.what;
        GameRecord withoutChecks = record;
        withoutChecks.checks.clear();
        EXPECT_EQ(recordText(*reading.record), recordText(withoutChecks)) << name;
    }
}

// The quick player found 29 towns in the 150 seconds of its game, typing every step of the cross.
TEST(RecordLink, AWholeGameOfThirtyTownsFitsInAnAddress) {
    const RecordReading reading = readRecord(readFile(KORVAL_RECORDS "/quick-player.txt"), builtInMapHash());
    ASSERT_TRUE(reading.record);
    const std::string link = recordLink(*reading.record);
    std::cout << "quick-player.txt: " << reading.record->inputs.size() << " inputs, a link of " << link.size()
              << " characters\n";
    EXPECT_LE(link.size() + 1, longestGameLink);
}

TEST(RecordLink, ReplaysEveryGameOfTheCorpusToTheRecordedEndAndTellsAnotherEnd) {
    for (const auto& [name, record] : corpus()) {
        const RecordReading reading = readRecordLink(recordLink(record), builtInMapHash());
        ASSERT_TRUE(reading.record) << name;
        const ReplayingMachine::Outcome outcome = replayed(*reading.record, ReplayingMachine::Checks::endOnly);
        EXPECT_FALSE(outcome.difference) << name << ": " << outcome.difference.value_or("");
        EXPECT_EQ(outcome.checksMatched, record.end.exitStatus ? 1U : 0U) << name;
        // Without the checks left out the record would want the checks the link has not.
        EXPECT_TRUE(replayed(*reading.record, ReplayingMachine::Checks::every).difference || !record.end.exitStatus)
            << name;

        GameRecord otherEnd = *reading.record;
        if (!otherEnd.end.exitStatus) continue;
        otherEnd.end.check.state[0] = otherEnd.end.check.state[0] == '0' ? '1' : '0';
        const ReplayingMachine::Outcome differs =
            replayed(*readRecordLink(recordLink(otherEnd), builtInMapHash()).record, ReplayingMachine::Checks::endOnly);
        EXPECT_NE(differs.difference.value_or("").find("differs: the state"), std::string::npos) << name;
    }
}

TEST(RecordLink, RefusesABadLinkAsTheRecordsReaderRefusesABadRecord) {
    const RecordReading quick = readRecord(readFile(KORVAL_RECORDS "/quick-game.txt"), builtInMapHash());
    ASSERT_TRUE(quick.record);
    const std::string link = recordLink(*quick.record);
    GameRecord otherMap = *quick.record;
    otherMap.mapHash = std::string(64, 'a');
    GameRecord otherScreen = *quick.record;
    otherScreen.graphicsModes = {DisplayMode::graphics720x348, DisplayMode::graphics640x200};
    GameRecord spacedVersion = *quick.record;
    spacedVersion.korvalVersion = "1 0";
    std::string otherVersion = link;
    otherVersion[recordLinkMark.size() + 1] = 'g';  // the format's version, 2 where it was 1
    struct Case {
        const char* what;
        std::string link;
        std::string fault;
    };
    const std::vector<Case> cases = {
        {"cut short", link.substr(0, link.size() - 3), "the link is cut short"},
        {"another mark", "k2." + link.substr(recordLinkMark.size()), "the link is no link of a game of Korval's"},
        {"another format", otherVersion, "a record of format version 2; this Korval reads version 1"},
        {"another map", recordLink(otherMap), "recorded on other map data"},
        {"a screen no record names", recordLink(otherScreen), "the link names no screen"},
        {"a version with a space", recordLink(spacedVersion), "the header's line here is \"korval\" with 1 value"},
        {"a character beyond base64url", link + "=", "the link has a character that is not base64url"},
        {"noise", std::string(recordLinkMark) + "Zm9vYmFyIG5vaXNlIG5vaXNl", ""},
        {"bytes after the end", link + "AAAA", "the link goes on after the record's end"},
        {"too large", std::string(recordLinkMark) + std::string(longestRecordBytes, 'A'),
         "the link is longer than 4194304 characters"},
        {"empty", "", "the link is no link of a game of Korval's"},
    };
    for (const Case& c : cases) {
        const RecordReading reading = readRecordLink(c.link, builtInMapHash());
        EXPECT_FALSE(reading.record) << c.what;
        EXPECT_NE(reading.fault.what, "") << c.what;
        EXPECT_NE(reading.fault.what.find(c.fault), std::string::npos) << c.what << ": " << reading.fault.what;
    }
    // A link cut anywhere holds no record, whatever the cut leaves.
    for (std::size_t size = 0; size < link.size(); ++size)
        EXPECT_FALSE(readRecordLink(link.substr(0, size), builtInMapHash()).record) << size;
}

}  // namespace
}  // namespace korval
