// The text of a game on record: written as it reads, read back the same, and a bad one refused
// with its line and what is wrong.

#include <gtest/gtest.h>

#include <string>

#include "platform/pc_keys.h"
#include "record/game_record.h"

namespace korval {
namespace {

// The hash of 64 digits that the tests pass to the reader as the map data in use, so a record is
// accepted only while its map line equals it; the case of other map data uses 64 times b instead.
// It stands above the sample text because that text is built from it when the program starts, in
// order of definition.
const std::string mapHash(64, 'a');
// Two hashes of 16 lower-case hexadecimal digits. The sample's checks and its end mix them in
// different orders, so two hashes swapped in writing or reading show up in at least one of those
// lines.
const std::string hashA = "0123456789abcdef";
const std::string hashB = "fedcba9876543210";

// The sample has to agree with the sample text below field by field, so a change to one needs the
// same change in the other. It uses every kind of input that the text has a letter for.
GameRecord sampleRecord() {
    GameRecord record;
    record.korvalVersion = "1.0.0";
    record.mapHash = mapHash;
    record.graphicsModes = {DisplayMode::graphics640x200};
    // Half a second below 86400, the first clock the reader refuses.
    record.startClock = 86399.5;
    record.pollMicroseconds = 100;
    using Kind = RecordedInput::Kind;
    // Each input is its tick and moment, kind, physical key, key and a time in microseconds. The
    // first two share one moment, which is allowed; an input may not come before the one above it.
    // The moment 54925 and the time 999999 are the largest accepted, and the bad records below try
    // 54926 and 1000000. The key # is written as #23, its code in hexadecimal, since # also opens
    // that form.
    record.inputs = {
        {{12, 30512}, Kind::type, 0, "1", 0},
        {{12, 30512}, Kind::type, 0, plainKey(escapeCharacter), 0},
        {{40, 100}, Kind::press, 82, extendedKey(scanCode::up), 250},
        {{52, 7000}, Kind::release, 82, "", 999999},
        {{53, 0}, Kind::type, 0, " ", 0},
        {{53, 0}, Kind::type, 0, "#", 0},
        {{54, 1}, Kind::type, 0, extendedKey(0x77), 0},
        {{60, 54925}, Kind::lost, 0, "", 0},
        {{70, 0}, Kind::quit, 0, "", 0},
        {{75, 0}, Kind::hold, 0, "", 0},
    };
    record.checks = {{61, hashA, hashB, hashA}, {80, hashB, hashA, hashB}};
    // The tick 90 stands both in the end's moment and in its check, but the text writes it once,
    // so the reader has to fill in both for the records to compare equal.
    record.end = {{90, 200}, 0, {90, hashA, hashA, hashB}};
    return record;
}

// These 19 lines are counted from 1 by the bad records: 1 to 6 are the header, 7 to 16 the inputs,
// 17 and 18 the checks, and 19 the end. Adding or removing a line shifts the numbers used there.
const std::string sampleText =
    "korval-record 1\n"
    "korval 1.0.0\n"
    "map " +
    mapHash +
    "\n"
    "screen 640x200\n"
    "clock 86399.5\n"
    "machine sim 100\n"
    "12 30512 t 1\n"
    "12 30512 t esc\n"
    "40 100 p 82 up 250\n"
    "52 7000 r 82 999999\n"
    "53 0 t space\n"
    "53 0 t #23\n"
    "54 1 t #0077\n"
    "60 54925 l\n"
    "70 0 q\n"
    "75 0 h\n"
    "check 61 " +
    hashA + " " + hashB + " " + hashA + "\ncheck 80 " + hashB + " " + hashA + " " + hashB + "\nend 90 200 exit 0 " +
    hashA + " " + hashA + " " + hashB + "\n";

TEST(GameRecord, IsWrittenOneLineAnInputAndReadBackTheSame) {
    const GameRecord record = sampleRecord();
    EXPECT_EQ(recordText(record), sampleText);
    // Reads the fixed text rather than the writer's output, so a mistake made alike in writing and
    // reading can't cancel itself out.
    const RecordReading reading = readRecord(sampleText, mapHash);
    ASSERT_TRUE(reading.record) << faultLine("sample", reading.fault);
    EXPECT_EQ(*reading.record, record);
}

TEST(GameRecord, ReadsBackEveryScreenTheRealMachineAndARecordingStopped) {
    for (const auto& screen : {std::set<DisplayMode>{DisplayMode::graphics720x348},
                               std::set<DisplayMode>{DisplayMode::graphics640x200}, std::set<DisplayMode>{}}) {
        GameRecord record = sampleRecord();
        record.graphicsModes = screen;
        // A poll time of 0 marks the real machine. It needs a machine line of its own, as "machine
        // sim 0" is refused below.
        record.pollMicroseconds = 0;
        record.startClock = 0.1 + 0.2;  // no round number: the clock comes back to the last bit
        // With no exit status the end carries no hashes, so its check stays at its defaults and
        // must come back that way.
        record.end = {{95, 3}, std::nullopt, {}};
        const RecordReading reading = readRecord(recordText(record), mapHash);
        ASSERT_TRUE(reading.record) << faultLine("record", reading.fault);
        EXPECT_EQ(*reading.record, record) << recordText(record);
    }
}

// The sample's text with its line `line` (from 1) put in place of `replacement`, or removed
// when it is empty.
std::string withLine(std::size_t line, const std::string& replacement) {
    std::string text = sampleText;
    std::size_t start = 0;
    for (std::size_t i = 1; i < line; ++i) start = text.find('\n', start) + 1;
    const std::size_t end = text.find('\n', start) + 1;
    return text.replace(start, end - start, replacement.empty() ? "" : replacement + "\n");
}

struct BadRecord {
    const char* what;
    std::string text;
    // Counted from 1; 0 stands for a fault of the text as a whole, such as its size.
    std::size_t line;
    const char* fault;  // a part of the fault's words
};

TEST(GameRecord, RefusesABadRecordNamingTheLineAndWhatIsWrong) {
    const std::size_t lines = 19;
    const BadRecord cases[] = {
        {"empty", "", 1, "cut short: the header has no korval-record line"},
        {"cut short in the header", sampleText.substr(0, sampleText.find("screen")), 4, "cut short"},
        {"cut short before the end", sampleText.substr(0, sampleText.find("end ")), lines,
         "cut short: the record has no end"},
        {"without its last line feed", sampleText.substr(0, sampleText.size() - 1), lines, "no line feed"},
        {"another format's version", withLine(1, "korval-record 2"), 1, "format version 2"},
        {"no format at all", withLine(1, "P1"), 1, "\"korval-record\""},
        {"other map data", withLine(3, "map " + std::string(64, 'b')), 3, "other map data"},
        {"a map hash cut short", withLine(3, "map abc"), 3, "64 hexadecimal digits"},
        {"another screen", withLine(4, "screen 800x600"), 4, "720x348, 640x200 or none"},
        {"a clock past the day", withLine(5, "clock 86400"), 5, "below 86400"},
        {"a clock that is no number", withLine(5, "clock noon"), 5, "below 86400"},
        {"another machine", withLine(6, "machine c64"), 6, "\"sim\""},
        {"a poll time of none", withLine(6, "machine sim 0"), 6, "poll time"},
        {"a line that does not parse", withLine(7, "12 30512 z 1"), 7, "no input, check or end"},
        {"a word too many", withLine(7, "12 30512 t 1 1"), 7, "has 4 words"},
        {"a double space", withLine(7, "12  30512 t 1"), 7, "no input, check or end"},
        {"a tick past a day", withLine(7, "1573040 0 t 1"), 7, "the tick is a whole number from 0 to 1573039"},
        {"a moment past its tick", withLine(7, "12 54926 t 1"), 7, "from 0 to 54925"},
        {"a negative tick", withLine(7, "-1 0 t 1"), 7, "the tick"},
        {"a number past its type", withLine(7, "99999999999999999999 0 t 1"), 7, "the tick"},
        {"a physical key past its range", withLine(9, "40 100 p 1048577 up 250"), 9, "the physical key"},
        {"a key down a second before", withLine(9, "40 100 p 82 up 1000000"), 9, "from 0 to 999999"},
        {"a key up a second before", withLine(10, "52 7000 r 82 1000000"), 10, "the time the key was up"},
        {"a release without its moment", withLine(10, "52 7000 r 82"), 10, "has 5 words"},
        {"a hold with a key", withLine(16, "75 0 h esc"), 16, "has 3 words"},
        {"a key with no name", withLine(7, "12 30512 t banana"), 7, "no key is named \"banana\""},
        {"a key of odd hex", withLine(7, "12 30512 t #007"), 7, "no key is named"},
        {"an input before the one above", withLine(9, "11 0 r 82 0"), 9, "before the one on the line above"},
        {"an input after the checks", withLine(18, "81 0 q"), 18, "an input after the checks"},
        {"a check before the one above", withLine(18, "check 60 " + hashB + " " + hashA + " " + hashB), 18, "before"},
        {"a check's hash cut short", withLine(17, "check 61 0123 " + hashB + " " + hashA), 17, "16 hexadecimal"},
        {"a check's hash in capitals", withLine(17, "check 61 0123456789ABCDEF " + hashB + " " + hashA), 17,
         "16 hexadecimal"},
        {"an end of neither kind", withLine(19, "end 90 200 paused"), 19, "\"stop\""},
        {"an exit status past its range", withLine(19, "end 90 200 exit 256 " + hashA + " " + hashA + " " + hashB), 19,
         "the exit status"},
        {"a line after the end", sampleText + "70 0 q\n", lines + 1, "after the end"},
        {"a control character", withLine(7, "12 30512 t\t1"), 7, "no printable text"},
        {"binary noise", withLine(2, std::string("korval \x89PNG\x1a\x01", 13)), 2, "no printable text"},
        {"a zero byte", withLine(2, std::string("korval 1\0", 9)), 2, "no printable text"},
        {"carriage returns", withLine(2, "korval 1.0.0\r"), 2, "no printable text"},
        {"many megabytes", sampleText + std::string(longestRecordBytes, '\n'), 0, "larger than 4194304 bytes"},
    };
    // Expectations rather than assertions, so one failing case doesn't hide those after it.
    for (const auto& bad : cases) {
        const RecordReading reading = readRecord(bad.text, mapHash);
        EXPECT_FALSE(reading.record) << bad.what;
        EXPECT_EQ(reading.fault.line, bad.line) << bad.what << ": " << reading.fault.what;
        EXPECT_NE(reading.fault.what.find(bad.fault), std::string::npos) << bad.what << ": " << reading.fault.what;
    }
}

TEST(GameRecord, NamesTheFileAndTheLineOfAFault) {
    EXPECT_EQ(faultLine("game.txt", {3, "other map data"}), "game.txt line 3: other map data");
    EXPECT_EQ(faultLine("game.txt", {0, "larger than it may be"}), "game.txt: larger than it may be");
}

}  // namespace
}  // namespace korval
