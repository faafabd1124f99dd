#pragma once
// One soak session: the whole program on the simulated machine, run by the program's own entry
// from its start through games on both levels, the instructions and the time's-up screen to the
// menu's "9", typed at by a random but reproducible key stream. The session follows the program
// from what it sees of it (the texts written, the clears, the tones, the state and the screen),
// checks what the program promises after every poll and at the end of every screen, and throws
// SoakBreach at the first breach.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/run_program.h"
#include "machines/sim/sim_machine.h"
#include "platform/platform.h"
#include "services/screen.h"
#include "soak/soak_keys.h"
#include "soak/soak_pictures.h"
#include "soak/soak_player.h"
#include "soak/soak_stages.h"
#include "state/program.h"
#include "support/forwarding_platform.h"

namespace korval {

// The first breach of a session, described for the person who replays its seed.
struct SoakBreach {
    std::string description;
};

// What one session is asked to do.
struct SoakPlan {
    std::uint64_t seed = 1;
    int games = 3;  // games to play before the menu's "9"
    // Live heap bytes, where the caller counts them; the session compares the heap after
    // `heapEarlyGame` games with the heap after its last game.
    std::function<std::size_t()> liveHeapBytes;
    int heapEarlyGame = 10;
};

// What a session did.
struct SoakFigures {
    std::uint64_t games = 0;
    std::uint64_t keysTyped = 0;
    double virtualSeconds = 0;
    std::uint64_t timeUps = 0;  // games that ran their full time
    std::uint64_t escapes = 0;  // games stopped with ESC
    std::uint64_t midnights = 0;  // times the clock returned to 0
    std::uint64_t clockJumps = 0;  // hours set forward or back
    std::uint64_t keysHeld = 0;  // held down, to repeat, and let go
    double longestGame = 0;  // virtual seconds

    void add(const SoakFigures& more);
};

// The PC as the program sees it, each key it takes told.
class KeysTakenWatch final : public testing::ForwardingPlatform {
public:
    using KeyTaken = std::function<void(const std::string& key)>;

    KeysTakenWatch(Platform& pc, KeyTaken taken) : ForwardingPlatform(pc), taken_(std::move(taken)) {}

    std::string takeKey() override {
        std::string key = under().takeKey();
        if (!key.empty()) taken_(key);
        return key;
    }

private:
    KeyTaken taken_;
};

class SoakSession final : public SimObserver, public ScreenWatcher, public ProgramWatcher {
public:
    explicit SoakSession(SoakPlan plan);
    ~SoakSession() override;
    SoakSession(const SoakSession&) = delete;
    SoakSession& operator=(const SoakSession&) = delete;

    // Plays the session to its end; throws SoakBreach at the first breach. Inline, with the
    // program's entry, so that the simulated machine's own code needs nothing of the program.
    SoakFigures play() {
        runProgram(programPlatform_, this);
        return figures();
    }

    void started(const Program& program) override;
    void ended(const Program& program, int status) override;
    void timePassed() override;
    double nextStop() const override { return player_.nextAction(); }
    void textWritten(int row, int column, std::string_view text) override;
    void aboutToClear() override;

private:
    void enter(SoakStage stage);
    void enterMenu();
    void followGame();
    void judgeGame(const DisplaySurface& picture, bool timeIsUp);
    void judgeTimeUp();
    SoakFigures figures();

    [[noreturn]] void breach(const std::string& what) const;
    void breachIf(const std::optional<std::string>& what) const;
    void noteMidnight();
    void checkPoll(double now);
    void checkGamePoll(double now);
    double gameBound() const;
    double leavingBound() const;
    void checkLeavingInTime(double now);
    void checkProgramEnd(int status);
    void checkHeap();
    std::size_t programHeap() const;
    void forgetTones();

    void typeKey(double now, const std::string& key);
    void noteKeyTaken(const std::string& key);
    bool armed(double now) const;
    double pollSeconds() const;
    const ProgramState& state() const { return program_->state; }
    const DisplaySurface& display() const { return program_->screen.display(); }

    static constexpr std::size_t unmeasured = std::numeric_limits<std::size_t>::max();

    SoakPlan plan_;
    SoakRandom random_;
    SimSettings settings_;
    SimMachine machine_;
    SoakPlayer player_;
    KeysTakenWatch programPlatform_;
    const Program* program_ = nullptr;

    SoakStage stage_ = SoakStage::startup;
    double stageStart_ = 0;
    double lastWriteTime_ = 0;
    double leavingKeyTime_ = -1;
    std::string leavingKey_;
    bool escapeRead_ = false;  // the game has read an ESC
    double promptTime_ = -1;
    int blinks_ = 0;
    std::size_t tonesCounted_ = 0;
    bool levelChosen_ = false;
    int games_ = 0;
    SoakFigures figures_;
    double lastClock_ = -1;
    std::vector<std::uint8_t> mapScreen_;
    PixelPoint dotCorner_;
    std::size_t earlyHeap_ = unmeasured;
    std::size_t earlyFrameBuffer_ = 0;
};

}  // namespace korval
