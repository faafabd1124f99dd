#pragma once
// A game on record: what a player handed the PC, with the moments at which the PC took it, and
// checkpoints of what the program made of it. It is a text file, one line an input, to read and
// to diff:
//
//   korval-record 1                      the format's version
//   korval 1.4.0                         the version of Korval that recorded it
//   map <sha-256>                        of the built-in map data
//   screen 720x348                       the display (720x348, 640x200 or none)
//   clock 36000                          the time of day at the start, in seconds
//   machine sim 100                      the machine (sim with its poll time in microseconds, or desktop)
//   12 30512 t 1                         at clock tick 12 from the start, 30512 us into it: typed "1"
//   40 100 p 82 up 0                     pressed (physical key 82 typing up, gone down 0 us before)
//   52 7000 r 82 0                       released physical key 82 (come up 0 us before)
//   60 0 l                               the keys held were lost
//   70 0 q                               the player asked to quit
//   75 0 h                               the PC held the program (the Pause key, a page hidden)
//   check 80 <screen> <state> <tones>    at a counted second: the hashes of the screen, the state
//                                        and the tones since the check before
//   end 90 200 exit 0 <screen> <state> <tones>   the program ended with status 0, or
//   end 90 200 stop                      the recording stopped with the program still running
//
// Keys are named as the simulator's scripts name them (esc, up, f1, a printable character), or as
// "#" and the key's bytes in hexadecimal. A record from outside is input like any other: it is read
// whole, within bounds, and refused with the line and what is wrong.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display_surface.h"

namespace korval {

inline constexpr int recordFormatVersion = 1;
// A longer file is no record: a whole day's play comes to less.
inline constexpr std::size_t longestRecordBytes = 4 * 1024 * 1024;
// Every input and check falls within a day of clock ticks from the start.
inline constexpr std::uint32_t longestRecordTicks = 1573040;
inline constexpr std::uint32_t microsecondsPerTick = 54926;  // a tick lasts 54925.4 us
inline constexpr int largestPhysicalKey = 1 << 20;
inline constexpr std::int64_t longestPollMicroseconds = 1000000;
// A machine that wakes late hands a key's press or release over a while after it came; longer than
// this it is not.
inline constexpr std::uint32_t longestKeyChangeBeforeMicroseconds = 999999;
inline constexpr std::size_t checkHexDigits = 16;  // a check keeps 64 bits of each hash

// A moment of the game: a clock tick counted from the tick at the start, and microseconds into it.
struct RecordTime {
    std::uint32_t tick = 0;
    std::uint32_t microseconds = 0;
    friend bool operator==(const RecordTime&, const RecordTime&) = default;
    friend auto operator<=>(const RecordTime&, const RecordTime&) = default;
};

struct RecordedInput {
    enum class Kind { press, release, type, lost, quit, hold };
    RecordTime time;
    Kind kind = Kind::type;
    int physicalKey = 0;  // of a press or a release
    std::string key;  // what a press or a type typed
    // Of a press or a release, in microseconds: how long before the PC took it the key went down or
    // came up.
    std::uint32_t before = 0;
    friend bool operator==(const RecordedInput&, const RecordedInput&) = default;
};

// What the program had made of its input at a moment: hashes of its screen, its state and the
// tones it sounded since the check before.
struct RecordCheck {
    std::uint32_t tick = 0;
    std::string screen;
    std::string state;
    std::string tones;
    friend bool operator==(const RecordCheck&, const RecordCheck&) = default;
};

struct RecordEnd {
    RecordTime time;
    std::optional<int> exitStatus;  // none when the recording stopped with the program running
    RecordCheck check;  // when it ended
    friend bool operator==(const RecordEnd&, const RecordEnd&) = default;
};

struct GameRecord {
    std::string korvalVersion;
    std::string mapHash;
    std::set<DisplayMode> graphicsModes{DisplayMode::graphics720x348};
    double startClock = 0;  // seconds since midnight
    std::int64_t pollMicroseconds = 0;  // the simulated machine's poll time; 0 for a real machine
    std::vector<RecordedInput> inputs;
    std::vector<RecordCheck> checks;
    RecordEnd end;
    friend bool operator==(const GameRecord&, const GameRecord&) = default;
};

// What is wrong with a record: the line (from 1; 0 for the whole file) and the fault in words.
struct RecordFault {
    std::size_t line = 0;
    std::string what;
};

struct RecordReading {
    std::optional<GameRecord> record;
    RecordFault fault;  // when there is no record
};

// The SHA-256 of the built-in map data, as a record names it.
std::string builtInMapHash();

std::string recordText(const GameRecord& record);
// Reads a record made for this map data (`mapHash`).
RecordReading readRecord(std::string_view text, std::string_view mapHash);

// The line that refuses a record: "FILE line 3: what is wrong" or "FILE: what is wrong".
std::string faultLine(std::string_view file, const RecordFault& fault);

}  // namespace korval
