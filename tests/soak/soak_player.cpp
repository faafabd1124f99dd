#include "soak/soak_player.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "platform/pc_keys.h"

namespace korval {

namespace {
constexpr double summerTimeSeconds = 3600;
constexpr int floodKeys = 100;
// A held arrow is let go this long after it went down: mostly after the keyboard's repeat delay
// of half a second, now and then just before it.
constexpr double shortestHoldSeconds = 0.3;
constexpr double longestHoldSeconds = 2.5;
// Keys to type later wait in a list of fixed capacity, so that the soak's own heap stays flat.
constexpr std::size_t dueKeysKept = 256;

// The longer distance picks the axis, and a tie goes sideways: dx -30 and dy 20 give left. A
// larger y lies further up.
Arrow arrowTowards(const ProgramState& state) {
    const int dx = state.targetX - state.cursorX;
    const int dy = state.targetY - state.cursorY;
    if (std::abs(dx) >= std::abs(dy)) return dx >= 0 ? Arrow::right : Arrow::left;
    return dy >= 0 ? Arrow::up : Arrow::down;
}
}  // namespace

SoakPlayer::SoakPlayer(SoakRandom& random, SimMachine& machine, TypeKey typeKey)
    : random_(random), machine_(machine), typeKey_(std::move(typeKey)) {
    dueKeys_.reserve(dueKeysKept);
}

void SoakPlayer::startGame(double now, double longest) {
    // Without an ESC the time is infinity, which no poll reaches.
    escapeTime_ = random_.chance(0.35) ? now + random_.between(0, longest) : noTime;
}

void SoakPlayer::polled(double now, SoakStage stage, bool moreGamesWanted, const ProgramState& state) {
    stage_ = stage;
    // Keys scheduled on an earlier screen are typed here too, so a held key can run on into the
    // next screen.
    typeDueKeys(now);
    if (now >= nextActionTime_) act(now, moreGamesWanted, state);
}

void SoakPlayer::act(double now, bool moreGamesWanted, const ProgramState& state) {
    switch (stage_) {
        case SoakStage::menu:
            if (moreGamesWanted) {
                chooseAmong(now, {{0.2, "1"}, {0.04, "2"}});
            } else {
                chooseAmong(now, {{0.3, "9"}});
            }
            break;
        case SoakStage::instructions:
            chooseAmong(now, {{0.25, plainKey(escapeCharacter)}});
            break;
        case SoakStage::levelChoice:
            chooseAmong(now, {{0.3, "1"}, {0.3, "2"}, {0.1, plainKey(escapeCharacter)}});
            break;
        case SoakStage::game:
            actInGame(now, state);
            break;
        case SoakStage::startup:
        case SoakStage::mapScreen:
        case SoakStage::timeUp:
        case SoakStage::ended:
            typeNoise(now);
            break;
    }
    if (random_.chance(0.002)) {
        machine_.jumpClock(random_.chance(0.5) ? summerTimeSeconds : -summerTimeSeconds);
        ++clockJumps_;
    }
    // Counted from this poll, so a program that polls late gets no burst of missed actions.
    nextActionTime_ = now + pause();
}

void SoakPlayer::chooseAmong(double now, std::initializer_list<std::pair<double, std::string>> choices) {
    // One draw is held against each share in turn: with shares 0.3, 0.3 and 0.1, a draw of 0.45
    // misses the first, becomes 0.15 and takes the second. Whatever the shares leave over goes to
    // noise.
    double r = random_.unit();
    for (const auto& [probability, key] : choices) {
        if (r < probability) {
            typeKey_(now, key);
            return;
        }
        r -= probability;
    }
    typeNoise(now);
}

void SoakPlayer::actInGame(double now, const ProgramState& state) {
    if (now >= escapeTime_) {
        typeKey_(now, plainKey(escapeCharacter));
        escapeTime_ = noTime;
        return;
    }
    const double r = random_.unit();
    if (r < 0.45) {
        schedule(now, arrowKey(arrowTowards(state)), random_.whole(1, 8), random_.between(0.02, 0.2));
    } else if (r < 0.55) {
        holdArrow(now, arrowTowards(state));
    } else if (r < 0.8) {
        typeNoise(now);
    }
}

// The machine lets it go; the PC repeats it meanwhile, whatever the program does.
void SoakPlayer::holdArrow(double now, Arrow arrow) {
    machine_.hold(arrowKey(arrow), now, random_.between(shortestHoldSeconds, longestHoldSeconds));
    ++keysHeld_;
}

// Anything but the stage's own leaving keys, which the stream types on purpose.
void SoakPlayer::typeNoise(double now) {
    const double r = random_.unit();
    if (r < 0.2) {
        typeKey_(now, arrowKey(anyArrow(random_)));
    } else if (r < 0.35) {
        schedule(now, arrowKey(anyArrow(random_)), random_.whole(2, 40), random_.between(0.01, 0.25));
    } else if (r < 0.4) {
        schedule(now, extendedKey(scanCode::f1), random_.whole(3, 40), random_.between(0.01, 0.3));
    } else if (r < 0.5) {
        typeKey_(now, harmless(anyDigit(random_)));
    } else if (r < 0.6) {
        typeKey_(now, anyLetter(random_));
    } else if (r < 0.7) {
        typeKey_(now, anyExtendedKey(random_));
    } else if (r < 0.8) {
        typeKey_(now, harmless(anyKey(random_)));
    } else if (r < 0.83) {
        for (int i = 0; i < floodKeys; ++i) typeKey_(now, harmless(anyKey(random_)));
    } else if (r < 0.86) {
        holdArrow(now, anyArrow(random_));
    }
}

// Any key leaves the time's-up screen, so there noise may leave it too.
std::string SoakPlayer::harmless(std::string key) {
    // The replacement letter is drawn only when needed, so the stage also affects how many draws
    // are used.
    return leavesStage(stage_, key) && stage_ != SoakStage::timeUp ? anyLetter(random_) : key;
}

void SoakPlayer::schedule(double now, const std::string& key, int count, double interval) {
    // When the list is full the remaining repeats are dropped.
    for (int i = 0; i < count && dueKeys_.size() < dueKeysKept; ++i) {
        const DueKey due{now + i * interval, key};
        // Inserting after equal times keeps keys in the order they were scheduled. The sorting
        // lets typeDueKeys stop at the first key not yet due, and nextAction look only at the
        // front.
        dueKeys_.insert(std::ranges::upper_bound(dueKeys_, due.time, {}, &DueKey::time), due);
    }
}

void SoakPlayer::typeDueKeys(double now) {
    std::size_t typed = 0;
    while (typed < dueKeys_.size() && dueKeys_[typed].time <= now) typeKey_(now, dueKeys_[typed++].key);
    dueKeys_.erase(dueKeys_.begin(), dueKeys_.begin() + static_cast<std::ptrdiff_t>(typed));
}

// Mostly quick, sometimes a breath, now and then a long idle stretch.
double SoakPlayer::pause() {
    // The rare long waits dominate: these shares average about 2.6 seconds, of which the last band
    // alone gives 1.5.
    const double r = random_.unit();
    if (r < 0.6) return random_.between(0.005, 0.3);
    if (r < 0.85) return random_.between(0.3, 2);
    if (r < 0.97) return random_.between(2, 10);
    return random_.between(10, 90);
}

}  // namespace korval
