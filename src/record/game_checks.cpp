/*
 * Boils a running program down to short digests that a replay can set against the recorded ones,
 * and turns elapsed seconds into ticks and back. GameChecks puts itself in front of the screen's
 * watcher in started, takes a check when a text arrives after the time left has changed, and gives
 * the old watcher its place back in endCheck. Between checks toneQueued feeds a running hash,
 * which checkNow closes and starts afresh. So started comes before endCheck, and the program must
 * stay alive between them.
 */
#include "record/game_checks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/clock_ticks.h"
#include "record/number_text.h"

namespace korval {

namespace {

constexpr double microsecondsPerSecond = 1e6;

// The semicolon keeps neighbouring numbers apart: 1 then 23 hashes as "1;23;", but 12 then 3 as
// "12;3;".
void addNumber(Sha256& hash, double value) {
    hash.add(shortestNumber(value));
    hash.add(";");
}

std::string checkDigest(Sha256& hash) { return hexDigest(hash.finish(), checkHexDigits / 2); }

}  // namespace

RecordClock::RecordClock(double startClock)
    : startClock_(startClock), startTick_(std::floor(startClock * clockTicksPerSecond)) {}

RecordTime RecordClock::timeAt(double elapsedSeconds) const {
    const double time = startClock_ + elapsedSeconds;
    const double tick = std::floor(time * clockTicksPerSecond);
    // Rounding can reach the next tick's start or fall just below 0, so the clamp below holds the
    // value inside the tick; the record's reader refuses a larger one.
    const double into = std::round((time - tick * secondsPerClockTick) * microsecondsPerSecond);
    // Ticks count from the one the game started in: elapsed 0 gives tick 0, with the microseconds
    // of it that had already gone.
    return {static_cast<std::uint32_t>(tick - startTick_),
            static_cast<std::uint32_t>(std::clamp(into, 0.0, static_cast<double>(microsecondsPerTick - 1)))};
}

double RecordClock::elapsedAt(const RecordTime& time) const {
    return (startTick_ + time.tick) * secondsPerClockTick + time.microseconds / microsecondsPerSecond - startClock_;
}

double RecordClock::timeOfDayAt(double elapsedSeconds) const {
    return std::fmod(startClock_ + elapsedSeconds, secondsPerDay);
}

std::string screenHash(const DisplaySurface& display) {
    Sha256 hash;
    for (const int number :
         {static_cast<int>(display.mode), display.width, display.height, display.textForeground, display.textBackground,
          display.cursorRow, display.cursorColumn, static_cast<int>(display.cursorVisible)}) {
        addNumber(hash, number);
    }
    // Eight pixels (each 0 or 1) a byte, as the adapter holds them.
    std::vector<std::uint8_t> packed((display.pixels.size() + 7) / 8);
    const std::uint8_t* pixel = display.pixels.data();
    const std::uint8_t* const end = pixel + display.pixels.size();
    for (auto& byte : packed) {
        unsigned eight = 0;
        if (end - pixel >= 8) {
            eight = pixel[0] << 7 | pixel[1] << 6 | pixel[2] << 5 | pixel[3] << 4 | pixel[4] << 3 | pixel[5] << 2 |
                    pixel[6] << 1 | pixel[7];
            pixel += 8;
        } else {
            // The last one to seven pixels fill the byte from bit 7 down and leave the rest 0: 1,
            // 0, 1 becomes 10100000.
            for (int bit = 7; pixel < end; --bit) eight |= static_cast<unsigned>(*pixel++) << bit;
        }
        byte = static_cast<std::uint8_t>(eight);
    }
    hash.add(packed.data(), packed.size());
    for (const auto& row : display.textCells) hash.add(std::string_view(row.data(), row.size()));
    return checkDigest(hash);
}

std::string stateHash(const ProgramState& state) {
    Sha256 hash;
    for (const int number :
         {int{state.level}, int{state.returnToMenu}, int{state.lastError}, int{state.score}, int{state.timeLeft},
          int{state.cursorX}, int{state.cursorY}, int{state.stepX}, int{state.stepY}, int{state.eligibleTowns},
          int{state.targetTown}, int{state.targetX}, int{state.targetY}}) {
        addNumber(hash, number);
    }
    addNumber(hash, state.markTime);
    addNumber(hash, state.lastTickTime);
    hash.add(state.lastKey);
    return checkDigest(hash);
}

GameChecks::GameChecks(std::function<std::uint32_t()> tickNow, Taken taken)
    : tickNow_(std::move(tickNow)), taken_(std::move(taken)) {}

void GameChecks::started(const Program& program) {
    program_ = &program;
    timeLeftChecked_ = program.state.timeLeft;
    // The old watcher must be fetched before this one is set, or next_ would point back here and
    // textWritten would call itself without end.
    next_ = program.screen.watcher();
    program.screen.watch(this);
}

void GameChecks::toneQueued(const Tone& tone) {
    addNumber(tones_, tone.hz);
    addNumber(tones_, tone.lengthIn32ndsOfATick);
}

void GameChecks::textWritten(int row, int column, std::string_view text) {
    if (program_ != nullptr && program_->state.timeLeft != timeLeftChecked_) {
        // Noting the new value here gives one check for several texts written in the same counted
        // second.
        timeLeftChecked_ = program_->state.timeLeft;
        taken_(checkNow());
    }
    if (next_ != nullptr) next_->textWritten(row, column, text);
}

void GameChecks::aboutToClear() {
    if (next_ != nullptr) next_->aboutToClear();
}

RecordCheck GameChecks::endCheck() {
    RecordCheck check = checkNow();
    // If another watcher has since been put in front, it stays; this object then still passes its
    // calls on, and the null program_ keeps it from taking checks.
    if (program_->screen.watcher() == this) program_->screen.watch(next_);
    program_ = nullptr;
    return check;
}

RecordCheck GameChecks::checkNow() {
    RecordCheck check{tickNow_(), screenHash(program_->screen.display()), stateHash(program_->state),
                      checkDigest(tones_)};
    // Each check's tone hash covers just the tones queued since the check before.
    tones_ = Sha256();
    return check;
}

}  // namespace korval
