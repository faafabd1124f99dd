#pragma once
// The soak's player: a random but reproducible key stream typed at whatever the program shows,
// as a player (or a cat on the keyboard) might. Mostly the keys the screen takes, at random pauses;
// besides them noise, floods, arrows held down across the keyboard's repeat delay and let go, and
// now and then the clock set an hour forward or back.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "machines/sim/sim_machine.h"
#include "soak/soak_keys.h"
#include "soak/soak_stages.h"
#include "state/program_state.h"

namespace korval {

class SoakPlayer {
public:
    // Types one key now; the session counts it and sees whether it leaves the stage.
    using TypeKey = std::function<void(double now, const std::string& key)>;

    SoakPlayer(SoakRandom& random, SimMachine& machine, TypeKey typeKey);

    // A game begins: draws whether, and when within `longest` seconds, the player stops it with ESC.
    void startGame(double now, double longest);
    // At every poll: types the keys that have come due, then acts once its pause is over. More
    // games are wanted until the session has played its games; then the menu gets its "9".
    void polled(double now, SoakStage stage, bool moreGamesWanted, const ProgramState& state);
    // When it next types or acts, whether or not the program polls until then.
    double nextAction() const {
        return dueKeys_.empty() ? nextActionTime_ : std::min(nextActionTime_, dueKeys_.front().time);
    }

    std::uint64_t clockJumps() const { return clockJumps_; }
    std::uint64_t keysHeld() const { return keysHeld_; }

private:
    struct DueKey {
        double time;
        std::string key;  // at most two characters, so it needs no heap of its own
    };

    void act(double now, bool moreGamesWanted, const ProgramState& state);
    void chooseAmong(double now, std::initializer_list<std::pair<double, std::string>> choices);
    void actInGame(double now, const ProgramState& state);
    void typeNoise(double now);
    void holdArrow(double now, Arrow arrow);
    std::string harmless(std::string key);
    void schedule(double now, const std::string& key, int count, double interval);
    void typeDueKeys(double now);
    double pause();

    static constexpr double noTime = std::numeric_limits<double>::infinity();

    SoakRandom& random_;
    SimMachine& machine_;
    TypeKey typeKey_;
    SoakStage stage_ = SoakStage::startup;
    std::vector<DueKey> dueKeys_;
    double escapeTime_ = noTime;
    double nextActionTime_ = 0;
    std::uint64_t clockJumps_ = 0;
    std::uint64_t keysHeld_ = 0;
};

}  // namespace korval
