#pragma once
// What a record checks of the program, the same way while it records and while it replays: the
// moments of the game as clock ticks and microseconds from the start, and the hashes of the
// screen, the state and the tones at every counted second and at the end.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/display_surface.h"
#include "platform/tone.h"
#include "record/game_record.h"
#include "record/sha256.h"
#include "state/program.h"

namespace korval {

// The moments of a game that started at a time of day: the clock goes on from there past
// midnight, as the ticks of a record count on.
class RecordClock {
public:
    explicit RecordClock(double startClock);
    RecordTime timeAt(double elapsedSeconds) const;
    double elapsedAt(const RecordTime& time) const;
    double timeOfDayAt(double elapsedSeconds) const;

private:
    double startClock_;
    double startTick_;
};

std::string screenHash(const DisplaySurface& display);
std::string stateHash(const ProgramState& state);

// Takes the checks of a running program: one whenever its time left has changed since the last
// look (a counted second, or a new game), and one at its end.
class GameChecks {
public:
    void started(const Program& program);
    void toneQueued(std::uint32_t tick, const Tone& tone);
    // At the machine's look for events, before it hands them over.
    std::optional<RecordCheck> look(std::uint32_t tick);
    RecordCheck endCheck(std::uint32_t tick);

private:
    RecordCheck checkNow(std::uint32_t tick);

    const Program* program_ = nullptr;
    std::int16_t timeLeftSeen_ = 0;
    Sha256 tones_;
};

}  // namespace korval
