#pragma once
// One soak session: the whole program on a simulated machine, from its start through games on
// both levels, the instructions and the time's-up screen to the menu's "9", typed at by a random
// but reproducible key stream. After every poll and every screen it checks what the program
// promises, and throws SoakBreach at the first breach. Kept in a header because it joins the
// program to the machine, which knows nothing of it.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/level_choice.h"
#include "app/main_menu.h"
#include "app/title_screen.h"
#include "display/graphics_startup.h"
#include "display/map_screen.h"
#include "game/game.h"
#include "game/time_up.h"
#include "machines/sim/sim_machine.h"
#include "machines/sim/soak_keys.h"
#include "platform/key_queue.h"
#include "platform/pc_keys.h"
#include "services/font.h"
#include "services/services.h"
#include "state/program.h"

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
    double longestGame = 0;  // virtual seconds

    void add(const SoakFigures& more) {
        games += more.games;
        keysTyped += more.keysTyped;
        virtualSeconds += more.virtualSeconds;
        timeUps += more.timeUps;
        escapes += more.escapes;
        midnights += more.midnights;
        clockJumps += more.clockJumps;
        longestGame = std::max(longestGame, more.longestGame);
    }
};

namespace soak {

// The program's promises.
inline constexpr int cursorLeftBound = 240;  // the cursor stays strictly inside these
inline constexpr int cursorRightBound = 655;
inline constexpr int cursorBottomBound = 4940;
inline constexpr int cursorTopBound = 5165;
inline constexpr int fullTime = 150;
inline constexpr int timeAfterTheEnd = -1;
inline constexpr int spriteOffset = 5;  // a sprite is put 5 units left of and above its position

// Bounds in virtual seconds, each for a machine whose poll takes no time; a wait may end a few
// polls after its tick (a pass of the game's poll reads the keyboard and the clock twice), so
// the session adds its polls. A game runs 151 counted seconds of 19 ticks
// each; the help and find blinks add their own time (each blink queues one 300 Hz tone), and a
// full tone queue may hold the program for at most 32 tones of 2 ticks.
inline constexpr int countsInAGame = 151;
inline constexpr double countedSecond = 19 * secondsPerClockTick;
inline constexpr int pollsPerCount = 3;
inline constexpr double gameStartAndEnd = 2;
inline constexpr double blinkBound = 0.5;
inline constexpr double fullToneQueueSeconds = Tones::queuePlaces * 2 * secondsPerClockTick;
inline constexpr double menuLeavingBound = 0.5 + fullToneQueueSeconds;
inline constexpr double gameLeavingBound = 3 + fullToneQueueSeconds;  // a find sequence may run first
inline constexpr double timeUpPromptBound = 3.7;
inline constexpr int blinkToneHz = 300;
// Keys typed this long after a screen's last text are past its discarding of typed-ahead keys.
inline constexpr double armingSeconds = 0.05;
inline constexpr int discardingPolls = static_cast<int>(KeyQueue::capacity) + 5;
inline constexpr std::size_t heapSlackBytes = 4096;

inline constexpr double justBeforeMidnight = 400;  // seconds: a session may start this close to midnight
inline constexpr double summerTimeSeconds = 3600;
inline constexpr int floodKeys = 100;
inline constexpr std::size_t toneLogKept = 4096;
inline constexpr std::size_t dueKeysKept = 256;

// A text-field rectangle of the grid: its row and its first and last columns.
struct TextField {
    int row;
    int firstColumn;
    int lastColumn;
};
// What a game writes over the map: the time and score fields and the prompt lines in the frame.
inline constexpr TextField gameFields[] = {{2, 67, 77}, {4, 67, 77}, {20, 4, 28}, {22, 4, 28}};
// What the time's-up screen adds.
inline constexpr TextField timeUpFields[] = {{13, 36, 52}, {24, 62, 78}};

inline constexpr std::string_view menuPrompt = "MAAK UW KEUZE";
inline constexpr int menuPromptRow = 20;
inline constexpr std::string_view instructionsHeading = "INSTRUKTIES";
inline constexpr std::string_view timeUpPrompt = "Druk op een toets";

}  // namespace soak

class SoakSession final : public SimObserver {
public:
    explicit SoakSession(SoakPlan plan)
        : plan_(std::move(plan)),
          random_(plan_.seed),
          settings_(settingsFor(random_)),
          machine_(settings_),
          services_(machine_),
          program_(services_) {
        machine_.setObserver(this);
    }
    ~SoakSession() override { machine_.setObserver(nullptr); }
    SoakSession(const SoakSession&) = delete;
    SoakSession& operator=(const SoakSession&) = delete;

    // Plays the session to its end; throws SoakBreach at the first breach.
    SoakFigures play() {
        try {
            startProgram();
            for (;;) playPass();
        } catch (const ProgramEnd&) {
        }
        enter(Stage::ended);
        checkProgramEnd();
        program_.tones.soundOut();
        figures_.games = static_cast<std::uint64_t>(games_);
        figures_.virtualSeconds = machine_.elapsedSeconds();
        return figures_;
    }

    void polled() override {
        const double now = machine_.elapsedSeconds();
        noteMidnight();
        checkPoll(now);
        typeDueKeys(now);
        if (now >= nextActionTime_) act(now);
    }

    void textWritten(int row, int /*column*/, std::string_view text) override {
        lastWriteTime_ = machine_.elapsedSeconds();
        if (stage_ == Stage::menu && text == soak::instructionsHeading) enter(Stage::instructions);
        if (stage_ == Stage::instructions && row == soak::menuPromptRow && text == soak::menuPrompt) enter(Stage::menu);
        if (stage_ == Stage::timeUp && text == soak::timeUpPrompt) promptTime_ = lastWriteTime_;
    }

private:
    struct DueKey {
        double time;
        std::string key;  // at most two characters, so it needs no heap of its own
    };

    enum class Stage { startup, menu, instructions, levelChoice, mapScreen, game, timeUp, ended };

    static SimSettings settingsFor(SoakRandom& random) {
        static const std::vector<std::set<int>> displays{{3}, {2}, {2, 3}};
        static const std::vector<std::int64_t> pollQuanta{100, 500, 1000, 2000, 2000, 5000};
        SimSettings settings;
        settings.graphicsModes = displays[static_cast<std::size_t>(random.whole(0, 2))];
        settings.startClock = random.chance(0.4) ? secondsPerDay - random.between(0, soak::justBeforeMidnight)
                                                 : random.between(0, secondsPerDay);
        settings.pollMicroseconds = pollQuanta[static_cast<std::size_t>(random.whole(0, static_cast<int>(pollQuanta.size()) - 1))];
        return settings;
    }

    // The program's own course (the program entry and its main loop), with a check after each screen.
    void startProgram() {
        enter(Stage::startup);
        startGraphics(program_);
        showTitleScreen(program_);
        loadTablesUnderTitle(program_);
    }

    void playPass() {
        auto& state = program_.state;
        state.returnToMenu = 0;
        enter(Stage::menu);
        checkHeap();
        showMainMenu(program_);
        enter(Stage::levelChoice);
        chooseLevel(program_);
        if (state.returnToMenu == 0) {
            levelChosen_ = true;
            enter(Stage::mapScreen);
            showMapScreen(program_);
            mapScreen_ = program_.screen.display().pixels;
        }
        if (state.returnToMenu == 0) {
            enter(Stage::game);
            playGame(program_);
            checkGameEnd();
        }
        if (state.returnToMenu == 0) {
            enter(Stage::timeUp);
            showTimeUp(program_);
            checkTimeUpEnd();
        }
    }

    void enter(Stage stage) {
        // A screen that ends between two polls is judged as it ends.
        const double now = machine_.elapsedSeconds();
        checkLeavingInTime(now);
        stage_ = stage;
        stageStart_ = now;
        leavingKeyTime_ = -1;
        promptTime_ = -1;
        blinks_ = 0;
        forgetTones();
        if (stage == Stage::game) {
            escapeTime_ = random_.chance(0.35) ? now + random_.between(0, gameBound()) : noTime;
        }
    }

    // -- Checks --------------------------------------------------------------------------------

    [[noreturn]] void breach(const std::string& what) const {
        throw SoakBreach{"seed " + std::to_string(plan_.seed) + ", " + stageName() + " at " +
                         std::to_string(machine_.elapsedSeconds()) + " s (clock " +
                         std::to_string(machine_.secondsSinceMidnight()) + "), after " + std::to_string(games_) +
                         " games: " + what};
    }

    static std::string keyName(const std::string& key) {
        std::string name;
        for (const char c : key) name += (name.empty() ? "" : "+") + std::to_string(static_cast<unsigned char>(c));
        return "[" + name + "]";
    }

    std::string stageName() const {
        static const char* const names[] = {"start-up", "main menu", "instructions", "level choice",
                                            "map screen", "game", "time's-up screen", "end"};
        return names[static_cast<int>(stage_)];
    }

    // A clock more than half a day behind its last reading has passed midnight (an hour back is not).
    void noteMidnight() {
        const double clock = machine_.secondsSinceMidnight();
        if (lastClock_ - clock > secondsPerDay / 2) ++figures_.midnights;
        lastClock_ = clock;
    }

    void checkPoll(double now) {
        if (machine_.tonesWaiting() > Tones::queuePlaces) breach("more than 32 tones waiting");
        const auto& state = program_.state;
        if (levelChosen_ && state.level != 1 && state.level != 2) breach("level " + std::to_string(state.level));
        if (stage_ == Stage::game) checkGamePoll(now);
        const double promptBound = soak::timeUpPromptBound + 2 * pollSeconds();
        if (stage_ == Stage::timeUp && promptTime_ < 0 && now - stageStart_ > promptBound) {
            breach("no \"Druk op een toets\" within " + std::to_string(promptBound) + " s");
        }
        checkLeavingInTime(now);
    }

    void checkGamePoll(double now) {
        const auto& state = program_.state;
        if (!(state.cursorX > soak::cursorLeftBound && state.cursorX < soak::cursorRightBound &&
              state.cursorY > soak::cursorBottomBound && state.cursorY < soak::cursorTopBound)) {
            breach("cursor at (" + std::to_string(state.cursorX) + ", " + std::to_string(state.cursorY) + ")");
        }
        if (state.score < 0) breach("score " + std::to_string(state.score));
        if (state.timeLeft > soak::fullTime || state.timeLeft < soak::timeAfterTheEnd) {
            breach("timeLeft " + std::to_string(state.timeLeft));
        }
        countNewTones();
        if (now - stageStart_ > gameBound()) breach("the game lasts longer than " + std::to_string(gameBound()) + " s");
    }

    double gameBound() const {
        return soak::countsInAGame * (soak::countedSecond + soak::pollsPerCount * pollSeconds()) + soak::gameStartAndEnd +
               (soak::blinkBound + soak::pollsPerCount * pollSeconds()) * blinks_;
    }

    void countNewTones() {
        const auto& log = machine_.toneLog();
        for (; tonesCounted_ < log.size(); ++tonesCounted_) {
            if (log[tonesCounted_].hz == soak::blinkToneHz) ++blinks_;
        }
        if (log.size() > soak::toneLogKept) forgetTones();
    }

    // The machine's log of tones is the soak's own record, not the program's memory.
    void forgetTones() {
        machine_.clearToneLog();
        tonesCounted_ = 0;
    }

    double leavingBound() const {
        const double discarding = soak::discardingPolls * pollSeconds();
        return discarding + (stage_ == Stage::game ? soak::gameLeavingBound : soak::menuLeavingBound);
    }

    void checkLeavingInTime(double now) {
        if (leavingKeyTime_ >= 0 && now - leavingKeyTime_ > leavingBound()) {
            breach("still here " + std::to_string(leavingBound()) + " s after its leaving key " + keyName(leavingKey_) +
                   " at " + std::to_string(leavingKeyTime_) + " s (" + std::to_string(machine_.keysWaiting()) +
                   " keys and " + std::to_string(machine_.tonesWaiting()) + " tones waiting)");
        }
    }

    // The map after a game differs from the fresh map screen only in the game's text fields, and
    // those show exactly their characters: no cross and no blink dot is left behind.
    void checkGameEnd() {
        const auto& state = program_.state;
        if (state.returnToMenu == 0 && state.timeLeft != soak::timeAfterTheEnd) {
            breach("the game ended with timeLeft " + std::to_string(state.timeLeft) + " and no ESC");
        }
        checkFieldsShowTheirText(soak::gameFields);
        checkMapOutside(soak::gameFields, {});
        figures_.longestGame = std::max(figures_.longestGame, machine_.elapsedSeconds() - stageStart_);
        if (state.returnToMenu != 0) {
            ++figures_.escapes;
            ++games_;
        } else {
            ++figures_.timeUps;
        }
    }

    // After the time's-up screen, the one dot on the sought town is the only mark on the map.
    void checkTimeUpEnd() {
        const auto& state = program_.state;
        program_.screen.putImage({static_cast<double>(state.targetX - soak::spriteOffset),
                                  static_cast<double>(state.targetY + soak::spriteOffset)},
                                 state.townDotSprite);
        checkMapOutside(soak::gameFields, soak::timeUpFields);
        ++games_;
    }

    struct CellBox {
        int left, top, right, bottom;  // pixels, right and bottom excluded
    };

    CellBox cellBox(int row, int column) const {
        const auto& display = program_.screen.display();
        const DisplayModeInfo& info = graphicsModeInfo(display.mode);
        const int top = (row - 1) * info.cellHeight;
        return {(column - 1) * info.cellWidth, top, column * info.cellWidth, std::min(top + info.cellHeight, display.height)};
    }

    void checkFieldsShowTheirText(std::span<const soak::TextField> fields) const {
        const auto& display = program_.screen.display();
        const DisplayModeInfo& info = graphicsModeInfo(display.mode);
        for (const auto& field : fields) {
            for (int column = field.firstColumn; column <= field.lastColumn; ++column) {
                const char c = display.textCells[static_cast<std::size_t>(field.row - 1)][static_cast<std::size_t>(column - 1)];
                const CellBox box = cellBox(field.row, column);
                for (int y = box.top; y < box.bottom; ++y) {
                    for (int x = box.left; x < box.right; ++x) {
                        if (display.pixel(x, y) != glyphPixel(info, c, x - box.left, y - box.top)) {
                            breach("row " + std::to_string(field.row) + " column " + std::to_string(column) + " (\"" +
                                   std::string(1, c) + "\") does not show its character: pixel (" + std::to_string(x) +
                                   ", " + std::to_string(y) + ")");
                        }
                    }
                }
            }
        }
    }

    std::uint8_t glyphPixel(const DisplayModeInfo& info, char c, int x, int y) const {
        const auto code = static_cast<unsigned char>(c);
        if (info.cellWidth == 8) return static_cast<std::uint8_t>((glyph8x8(code)[static_cast<std::size_t>(y)] >> (7 - x)) & 1);
        return static_cast<std::uint8_t>((glyph9x14(code)[static_cast<std::size_t>(y)] >> (8 - x)) & 1);
    }

    void checkMapOutside(std::span<const soak::TextField> fields, std::span<const soak::TextField> moreFields) const {
        const auto& display = program_.screen.display();
        if (display.pixels.size() != mapScreen_.size()) breach("the frame buffer changed size during the game");
        std::vector<bool> inField(display.pixels.size(), false);
        const auto mark = [&](const soak::TextField& field) {
            const CellBox first = cellBox(field.row, field.firstColumn);
            const CellBox last = cellBox(field.row, field.lastColumn);
            for (int y = first.top; y < first.bottom; ++y) {
                for (int x = first.left; x < last.right; ++x) inField[static_cast<std::size_t>(y * display.width + x)] = true;
            }
        };
        for (const auto& field : fields) mark(field);
        for (const auto& field : moreFields) mark(field);
        for (std::size_t i = 0; i < display.pixels.size(); ++i) {
            if (!inField[i] && display.pixels[i] != mapScreen_[i]) {
                const int x = static_cast<int>(i % static_cast<std::size_t>(display.width));
                const int y = static_cast<int>(i / static_cast<std::size_t>(display.width));
                breach("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") differs from the fresh map screen");
            }
        }
    }

    void checkProgramEnd() {
        const auto& display = program_.screen.display();
        if (games_ != plan_.games) {
            breach("the program ended after " + std::to_string(games_) + " of " + std::to_string(plan_.games) + " games");
        }
        if (display.mode != 0) breach("the program ended in display mode " + std::to_string(display.mode));
        for (const auto& row : display.textCells) {
            if (std::string_view(row.data(), row.size()).find_first_not_of(' ') != std::string_view::npos) {
                breach("the program ended on a screen that is not clear");
            }
        }
    }

    // The heap and the frame buffer are the same after many games as after a few.
    void checkHeap() {
        const auto& pixels = program_.screen.display().pixels;
        if (games_ == plan_.heapEarlyGame && earlyHeap_ == unmeasured) {
            earlyHeap_ = programHeap();
            earlyFrameBuffer_ = pixels.capacity();
        }
        if (games_ != plan_.games || earlyHeap_ == unmeasured || games_ == plan_.heapEarlyGame) return;
        if (pixels.capacity() != earlyFrameBuffer_) breach("the frame buffer grew from game to game");
        const std::size_t heap = programHeap();
        if (heap > earlyHeap_ + soak::heapSlackBytes) {
            breach("the heap grew from " + std::to_string(earlyHeap_) + " bytes after " + std::to_string(plan_.heapEarlyGame) +
                   " games to " + std::to_string(heap) + " after " + std::to_string(games_));
        }
    }

    // The live heap less the machine's log of tones, whose capacity keeps its high-water mark.
    std::size_t programHeap() const {
        if (!plan_.liveHeapBytes) return 0;
        return plan_.liveHeapBytes() - machine_.toneLog().capacity() * sizeof(QueuedTone);
    }

    // -- The key stream --------------------------------------------------------------------------

    void act(double now) {
        switch (stage_) {
            case Stage::menu:
                if (games_ < plan_.games) {
                    chooseAmong(now, {{0.2, "1"}, {0.04, "2"}});
                } else {
                    chooseAmong(now, {{0.3, "9"}});
                }
                break;
            case Stage::instructions:
                chooseAmong(now, {{0.25, plainKey(escapeCharacter)}});
                break;
            case Stage::levelChoice:
                chooseAmong(now, {{0.3, "1"}, {0.3, "2"}, {0.1, plainKey(escapeCharacter)}});
                break;
            case Stage::game:
                actInGame(now);
                break;
            case Stage::startup:
            case Stage::mapScreen:
            case Stage::timeUp:
            case Stage::ended:
                typeNoise(now);
                break;
        }
        if (random_.chance(0.002)) {
            machine_.jumpClock(random_.chance(0.5) ? soak::summerTimeSeconds : -soak::summerTimeSeconds);
            ++figures_.clockJumps;
        }
        nextActionTime_ = now + pause();
    }

    void chooseAmong(double now, std::initializer_list<std::pair<double, std::string>> choices) {
        double r = random_.unit();
        for (const auto& [probability, key] : choices) {
            if (r < probability) {
                typeKey(now, key);
                return;
            }
            r -= probability;
        }
        typeNoise(now);
    }

    void actInGame(double now) {
        if (now >= escapeTime_) {
            typeKey(now, plainKey(escapeCharacter));
            escapeTime_ = noTime;
            return;
        }
        const double r = random_.unit();
        if (r < 0.45) {
            schedule(now, arrowKey(arrowTowardsTarget()), random_.whole(1, 8), random_.between(0.02, 0.2));
        } else if (r < 0.8) {
            typeNoise(now);
        }
    }

    Arrow arrowTowardsTarget() const {
        const auto& state = program_.state;
        const int dx = state.targetX - state.cursorX;
        const int dy = state.targetY - state.cursorY;
        if (std::abs(dx) >= std::abs(dy)) return dx >= 0 ? Arrow::right : Arrow::left;
        return dy >= 0 ? Arrow::up : Arrow::down;
    }

    // Anything but the screen's own leaving keys, which the stream types on purpose.
    void typeNoise(double now) {
        const double r = random_.unit();
        if (r < 0.2) {
            typeKey(now, arrowKey(anyArrow(random_)));
        } else if (r < 0.35) {
            schedule(now, arrowKey(anyArrow(random_)), random_.whole(2, 40), random_.between(0.01, 0.25));
        } else if (r < 0.4) {
            schedule(now, extendedKey(scanCode::f1), random_.whole(3, 40), random_.between(0.01, 0.3));
        } else if (r < 0.5) {
            typeKey(now, harmless(anyDigit(random_)));
        } else if (r < 0.6) {
            typeKey(now, anyLetter(random_));
        } else if (r < 0.7) {
            typeKey(now, anyExtendedKey(random_));
        } else if (r < 0.8) {
            typeKey(now, harmless(anyKey(random_)));
        } else if (r < 0.83) {
            for (int i = 0; i < soak::floodKeys; ++i) typeKey(now, harmless(anyKey(random_)));
        }
    }

    std::string harmless(std::string key) {
        return isLeavingKey(key) && stage_ != Stage::timeUp ? anyLetter(random_) : key;
    }

    bool isLeavingKey(const std::string& key) const {
        const std::string escape = plainKey(escapeCharacter);
        switch (stage_) {
            case Stage::menu:
                return key == "1" || key == "2" || key == "9";
            case Stage::levelChoice:
                return key == "1" || key == "2" || key == escape;
            case Stage::instructions:
            case Stage::game:
                return key == escape;
            case Stage::timeUp:
                return true;
            case Stage::startup:
            case Stage::mapScreen:
            case Stage::ended:
                return false;
        }
        return false;
    }

    bool armed(double now) const {
        const double discarding = soak::discardingPolls * pollSeconds();
        switch (stage_) {
            case Stage::game:
                return true;
            case Stage::timeUp:
                return promptTime_ >= 0 && now >= promptTime_ + soak::armingSeconds + discarding;
            default:
                return now >= lastWriteTime_ + soak::armingSeconds + discarding;
        }
    }

    double pollSeconds() const { return static_cast<double>(settings_.pollMicroseconds) / 1e6; }

    // Keys to type later, in a list of fixed capacity so that the soak's own heap stays flat.
    void schedule(double now, const std::string& key, int count, double interval) {
        for (int i = 0; i < count && dueKeys_.size() < soak::dueKeysKept; ++i) {
            const DueKey due{now + i * interval, key};
            dueKeys_.insert(std::ranges::upper_bound(dueKeys_, due.time, {}, &DueKey::time), due);
        }
    }

    void typeDueKeys(double now) {
        std::size_t typed = 0;
        while (typed < dueKeys_.size() && dueKeys_[typed].time <= now) typeKey(now, dueKeys_[typed++].key);
        dueKeys_.erase(dueKeys_.begin(), dueKeys_.begin() + static_cast<std::ptrdiff_t>(typed));
    }

    void typeKey(double now, const std::string& key) {
        ++figures_.keysTyped;
        const bool taken = machine_.type(key);
        if (taken && leavingKeyTime_ < 0 && isLeavingKey(key) && armed(now)) {
            leavingKeyTime_ = now;
            leavingKey_ = key;
        }
    }

    // Mostly quick, sometimes a breath, now and then a long idle stretch.
    double pause() {
        const double r = random_.unit();
        if (r < 0.6) return random_.between(0.005, 0.3);
        if (r < 0.85) return random_.between(0.3, 2);
        if (r < 0.97) return random_.between(2, 10);
        return random_.between(10, 90);
    }

    static std::vector<DueKey> reservedDueKeys() {
        std::vector<DueKey> keys;
        keys.reserve(soak::dueKeysKept);
        return keys;
    }

    static constexpr double noTime = std::numeric_limits<double>::infinity();
    static constexpr std::size_t unmeasured = std::numeric_limits<std::size_t>::max();

    SoakPlan plan_;
    SoakRandom random_;
    SimSettings settings_;
    SimMachine machine_;
    Services services_;
    Program program_;

    Stage stage_ = Stage::startup;
    double stageStart_ = 0;
    double lastWriteTime_ = 0;
    double leavingKeyTime_ = -1;
    std::string leavingKey_;
    double promptTime_ = -1;
    double escapeTime_ = noTime;
    double nextActionTime_ = 0;
    int blinks_ = 0;
    std::size_t tonesCounted_ = 0;
    bool levelChosen_ = false;
    int games_ = 0;
    SoakFigures figures_;
    double lastClock_ = -1;
    std::vector<DueKey> dueKeys_ = reservedDueKeys();
    std::vector<std::uint8_t> mapScreen_;
    std::size_t earlyHeap_ = unmeasured;
    std::size_t earlyFrameBuffer_ = 0;
};

}  // namespace korval
