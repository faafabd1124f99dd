#pragma once
// What a record checks of the program, the same way while it records and while it replays: the
// moments of the game as clock ticks and microseconds from the start, and the hashes of the
// screen, the state and the tones at every counted second and at the end.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/display_surface.h"
#include "platform/tone.h"
#include "record/game_record.h"
#include "record/sha256.h"
#include "services/screen.h"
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

// Takes the checks of a running program at moments of its own, the same on every machine: at
// each text it writes once its time left has changed (a counted second written, a new game, the
// time up), and at its end. It watches the program's screen in front of the watcher it had.
class GameChecks final : public ScreenWatcher {
public:
    // Told of each check, the clock's tick at the moment given.
    using Taken = std::function<void(const RecordCheck& check)>;
    GameChecks(std::function<std::uint32_t()> tickNow, Taken taken);

    void started(const Program& program);
    // The tones in the order the program queued them: their moments belong to the machine.
    void toneQueued(const Tone& tone);
    RecordCheck endCheck();

    void textWritten(int row, int column, std::string_view text) override;
    void aboutToClear() override;

private:
    RecordCheck checkNow();

    std::function<std::uint32_t()> tickNow_;
    Taken taken_;
    const Program* program_ = nullptr;
    ScreenWatcher* next_ = nullptr;
    std::int16_t timeLeftChecked_ = 0;
    Sha256 tones_;
};

}  // namespace korval
