#include "soak/soak_session.h"

#include <algorithm>
#include <set>

#include "platform/key_buffer.h"
#include "platform/pc_keys.h"
#include "services/tones.h"

namespace korval {

namespace {

// The program's promises.
constexpr int cursorLeftBound = 240;  // the cursor stays strictly inside these
constexpr int cursorRightBound = 655;
constexpr int cursorBottomBound = 4940;
constexpr int cursorTopBound = 5165;
constexpr int fullTime = 150;
constexpr int timeAfterTheEnd = -1;
constexpr int spriteOffset = 5;  // a sprite is put 5 units left of and above its position

// Bounds in virtual seconds, each for a machine whose poll takes no time; a wait may end a few
// polls after its tick (a pass of the game's poll reads the keyboard and the clock twice), so
// the session adds its polls. A game runs 151 counted seconds of 19 ticks
// each; the help and find blinks add their own time (each blink queues one 300 Hz tone), and a
// full tone queue may hold the program for at most 32 tones of 2 ticks.
constexpr int countsInAGame = 151;
constexpr double countedSecond = 19 * secondsPerClockTick;
constexpr int pollsPerCount = 3;
constexpr double gameStartAndEnd = 2;
constexpr double blinkBound = 0.5;
constexpr double fullToneQueueSeconds = Tones::queuePlaces * 2 * secondsPerClockTick;
constexpr double menuLeavingBound = 0.5 + fullToneQueueSeconds;
constexpr double gameLeavingBound = 3 + fullToneQueueSeconds;  // a find sequence may run first
constexpr double timeUpPromptBound = 3.7;
constexpr int blinkToneHz = 300;
// The time's-up screen sounds this tone first, then puts the dot on the sought town.
constexpr int timeUpToneHz = 150;
// Keys typed this long after a screen's last text are past its discarding of typed-ahead keys.
constexpr double armingSeconds = 0.05;
constexpr int discardingPolls = static_cast<int>(KeyBuffer::capacity) + 5;
constexpr std::size_t heapSlackBytes = 4096;

constexpr double justBeforeMidnight = 400;  // seconds: a session may start this close to midnight
constexpr std::size_t toneLogKept = 4096;

// What a game writes over the map: the time and score fields and the prompt lines in the frame.
constexpr TextField timeField{2, 67, 77};
constexpr TextField scoreField{4, 67, 77};
constexpr TextField promptLine{20, 4, 28};
constexpr TextField nameLine{22, 4, 28};
constexpr TextField gameFields[] = {timeField, scoreField, promptLine, nameLine};
// The same with what the time's-up screen adds: its message and its prompt.
constexpr TextField timeUpFields[] = {timeField, scoreField, promptLine, nameLine, {13, 36, 52}, {24, 62, 78}};

// The texts by which the session knows the screens.
constexpr std::string_view menuPrompt = "MAAK UW KEUZE";
constexpr int menuPromptRow = 20;
constexpr std::string_view instructionsHeading = "INSTRUKTIES";
constexpr std::string_view levelChoiceLine = "1. Niveau 1";
constexpr std::string_view mapTitle = "K O R V A L";
constexpr std::string_view timeUpPrompt = "Druk op een toets";

SimSettings settingsFor(SoakRandom& random) {
    static const std::vector<std::set<DisplayMode>> displays{
        {DisplayMode::graphics720x348},
        {DisplayMode::graphics640x200},
        {DisplayMode::graphics640x200, DisplayMode::graphics720x348}};
    static const std::vector<std::int64_t> pollQuanta{100, 500, 1000, 2000, 2000, 5000};
    SimSettings settings;
    settings.graphicsModes = displays[static_cast<std::size_t>(random.whole(0, 2))];
    settings.startClock =
        random.chance(0.4) ? secondsPerDay - random.between(0, justBeforeMidnight) : random.between(0, secondsPerDay);
    settings.pollMicroseconds =
        pollQuanta[static_cast<std::size_t>(random.whole(0, static_cast<int>(pollQuanta.size()) - 1))];
    return settings;
}

std::string keyName(const std::string& key) {
    std::string name = "[";
    for (const char c : key) {
        if (name.size() > 1) name += '+';
        name += std::to_string(static_cast<unsigned char>(c));
    }
    return name + ']';
}

}  // namespace

void SoakFigures::add(const SoakFigures& more) {
    games += more.games;
    keysTyped += more.keysTyped;
    virtualSeconds += more.virtualSeconds;
    timeUps += more.timeUps;
    escapes += more.escapes;
    midnights += more.midnights;
    clockJumps += more.clockJumps;
    keysHeld += more.keysHeld;
    longestGame = std::max(longestGame, more.longestGame);
}

SoakSession::SoakSession(SoakPlan plan)
    : plan_(std::move(plan)),
      random_(plan_.seed),
      settings_(settingsFor(random_)),
      machine_(settings_),
      player_(random_, machine_, [this](double now, const std::string& key) { typeKey(now, key); }),
      programPlatform_(machine_.pc(), [this](const std::string& key) { noteKeyTaken(key); }) {
    machine_.setObserver(this);
}

SoakSession::~SoakSession() { machine_.setObserver(nullptr); }

// -- Following the program ----------------------------------------------------------------------

void SoakSession::started(const Program& program) {
    program_ = &program;
    program.screen.watch(this);
}

void SoakSession::ended(const Program& program, int status) {
    if (stage_ != SoakStage::ended) enter(SoakStage::ended);
    checkProgramEnd(status);
    program.screen.watch(nullptr);
    program_ = nullptr;
}

void SoakSession::timePassed() {
    const double now = machine_.elapsedSeconds();
    noteMidnight();
    if (stage_ == SoakStage::game) followGame();
    checkPoll(now);
    player_.polled(now, stage_, games_ < plan_.games, state());
}

// The screens that wait for keys are known by what they write.
void SoakSession::textWritten(int row, int column, std::string_view text) {
    lastWriteTime_ = machine_.elapsedSeconds();
    if (row == menuPromptRow && text == menuPrompt) {
        enterMenu();
    } else if (stage_ == SoakStage::menu && text == instructionsHeading) {
        enter(SoakStage::instructions);
    } else if (stage_ == SoakStage::menu && text.find(levelChoiceLine) != std::string_view::npos) {
        enter(SoakStage::levelChoice);
    } else if (stage_ == SoakStage::levelChoice && text == mapTitle) {
        levelChosen_ = true;
        enter(SoakStage::mapScreen);
    } else if (stage_ == SoakStage::mapScreen && row == timeField.row && column == timeField.firstColumn) {
        // The game's first write: the map screen as it was drawn, but for the time field.
        mapScreen_ = display().pixels;
        enter(SoakStage::game);
    } else if (stage_ == SoakStage::timeUp && text == timeUpPrompt) {
        promptTime_ = lastWriteTime_;
    }
}

// A game stopped with ESC and the time's-up screen are left for the main menu, whose clear is the
// last moment their picture can be seen; the menu's "9" clears the screen in text mode.
void SoakSession::aboutToClear() {
    if (stage_ == SoakStage::game) {
        judgeGame(display(), false);
    } else if (stage_ == SoakStage::timeUp) {
        judgeTimeUp();
    } else if (stage_ == SoakStage::menu && display().mode == DisplayMode::text) {
        enter(SoakStage::ended);
    }
}

void SoakSession::enter(SoakStage stage) {
    // A screen that ends between two polls is judged as it ends.
    const double now = machine_.elapsedSeconds();
    checkLeavingInTime(now);
    stage_ = stage;
    stageStart_ = now;
    leavingKeyTime_ = -1;
    promptTime_ = -1;
    blinks_ = 0;
    forgetTones();
    if (stage == SoakStage::game) {
        escapeRead_ = false;
        player_.startGame(now, gameBound());
    }
}

// Every pass of the main loop begins at the main menu; so does the way back from the instructions.
void SoakSession::enterMenu() {
    const bool newPass = stage_ != SoakStage::instructions;
    enter(SoakStage::menu);
    if (newPass) checkHeap();
}

// Counts the blinks by their tones; the time's-up screen's first tone ends the game, and by the
// poll that sees it the screen has put its dot on the map.
void SoakSession::followGame() {
    bool timeIsUp = false;
    const auto& log = machine_.toneLog();
    for (; tonesCounted_ < log.size(); ++tonesCounted_) {
        if (log[tonesCounted_].hz == blinkToneHz) ++blinks_;
        if (log[tonesCounted_].hz == timeUpToneHz) timeIsUp = true;
    }
    if (log.size() > toneLogKept) forgetTones();
    if (!timeIsUp) return;
    const auto& state = this->state();
    dotCorner_ = program_->screen.toPixel(
        {static_cast<double>(state.targetX - spriteOffset), static_cast<double>(state.targetY + spriteOffset)});
    judgeGame(withSpriteTakenOff(display(), dotCorner_, state.townDotSprite), true);
    enter(SoakStage::timeUp);
}

// The map after a game differs from the fresh map screen only in the game's text fields, and
// those show exactly their characters: no cross and no blink dot is left behind.
void SoakSession::judgeGame(const DisplaySurface& picture, bool timeIsUp) {
    const auto& state = this->state();
    if (timeIsUp ? state.timeLeft != timeAfterTheEnd : !escapeRead_) {
        breach("the game ended with timeLeft " + std::to_string(state.timeLeft) + " and no ESC");
    }
    breachIf(fieldNotShowingItsText(picture, gameFields));
    breachIf(changeOutsideFields(picture, mapScreen_, gameFields));
    figures_.longestGame = std::max(figures_.longestGame, machine_.elapsedSeconds() - stageStart_);
    if (timeIsUp) {
        ++figures_.timeUps;
    } else {
        ++figures_.escapes;
        ++games_;
    }
}

// After the time's-up screen, the one dot on the sought town is the only mark on the map.
void SoakSession::judgeTimeUp() {
    breachIf(changeOutsideFields(withSpriteTakenOff(display(), dotCorner_, state().townDotSprite), mapScreen_,
                                 timeUpFields));
    ++games_;
}

SoakFigures SoakSession::figures() {
    figures_.games = static_cast<std::uint64_t>(games_);
    figures_.clockJumps = player_.clockJumps();
    figures_.keysHeld = player_.keysHeld();
    figures_.virtualSeconds = machine_.elapsedSeconds();
    return figures_;
}

// -- Checks ---------------------------------------------------------------------------------------

void SoakSession::breach(const std::string& what) const {
    throw SoakBreach{"seed " + std::to_string(plan_.seed) + ", " + stageName(stage_) + " at " +
                     std::to_string(machine_.elapsedSeconds()) + " s (clock " + std::to_string(machine_.timeOfDay()) +
                     "), after " + std::to_string(games_) + " games: " + what};
}

void SoakSession::breachIf(const std::optional<std::string>& what) const {
    if (what) breach(*what);
}

// A clock more than half a day behind its last reading has passed midnight (an hour back is not).
void SoakSession::noteMidnight() {
    const double clock = machine_.timeOfDay();
    if (lastClock_ - clock > secondsPerDay / 2) ++figures_.midnights;
    lastClock_ = clock;
}

void SoakSession::checkPoll(double now) {
    if (machine_.tonesWaiting() > Tones::queuePlaces) breach("more than 32 tones waiting");
    const auto& state = this->state();
    if (levelChosen_ && state.level != 1 && state.level != 2) breach("level " + std::to_string(state.level));
    if (stage_ == SoakStage::game) checkGamePoll(now);
    const double promptBound = timeUpPromptBound + 2 * pollSeconds();
    if (stage_ == SoakStage::timeUp && promptTime_ < 0 && now - stageStart_ > promptBound) {
        breach("no \"Druk op een toets\" within " + std::to_string(promptBound) + " s");
    }
    checkLeavingInTime(now);
}

void SoakSession::checkGamePoll(double now) {
    const auto& state = this->state();
    if (!(state.cursorX > cursorLeftBound && state.cursorX < cursorRightBound && state.cursorY > cursorBottomBound &&
          state.cursorY < cursorTopBound)) {
        breach("cursor at (" + std::to_string(state.cursorX) + ", " + std::to_string(state.cursorY) + ")");
    }
    if (state.score < 0) breach("score " + std::to_string(state.score));
    if (state.timeLeft > fullTime || state.timeLeft < timeAfterTheEnd)
        breach("timeLeft " + std::to_string(state.timeLeft));
    if (now - stageStart_ > gameBound()) breach("the game lasts longer than " + std::to_string(gameBound()) + " s");
}

double SoakSession::gameBound() const {
    return countsInAGame * (countedSecond + pollsPerCount * pollSeconds()) + gameStartAndEnd +
           (blinkBound + pollsPerCount * pollSeconds()) * blinks_;
}

double SoakSession::leavingBound() const {
    const double discarding = discardingPolls * pollSeconds();
    return discarding + (stage_ == SoakStage::game ? gameLeavingBound : menuLeavingBound);
}

void SoakSession::checkLeavingInTime(double now) {
    if (leavingKeyTime_ >= 0 && now - leavingKeyTime_ > leavingBound()) {
        breach("still here " + std::to_string(leavingBound()) + " s after its leaving key " + keyName(leavingKey_) +
               " at " + std::to_string(leavingKeyTime_) + " s (" + std::to_string(machine_.keysWaiting()) +
               " keys and " + std::to_string(machine_.tonesWaiting()) + " tones waiting)");
    }
}

void SoakSession::checkProgramEnd(int status) {
    if (status != 0) breach("the program ended with status " + std::to_string(status));
    if (games_ != plan_.games) {
        breach("the program ended after " + std::to_string(games_) + " of " + std::to_string(plan_.games) + " games");
    }
    breachIf(notAClearTextScreen(display()));
}

// The heap and the frame buffer are the same after many games as after a few.
void SoakSession::checkHeap() {
    const auto& pixels = display().pixels;
    if (games_ == plan_.heapEarlyGame && earlyHeap_ == unmeasured) {
        earlyHeap_ = programHeap();
        earlyFrameBuffer_ = pixels.capacity();
    }
    if (games_ != plan_.games || earlyHeap_ == unmeasured || games_ == plan_.heapEarlyGame) return;
    if (pixels.capacity() != earlyFrameBuffer_) breach("the frame buffer grew from game to game");
    const std::size_t heap = programHeap();
    if (heap > earlyHeap_ + heapSlackBytes) {
        breach("the heap grew from " + std::to_string(earlyHeap_) + " bytes after " +
               std::to_string(plan_.heapEarlyGame) + " games to " + std::to_string(heap) + " after " +
               std::to_string(games_));
    }
}

// The live heap less the machine's log of tones, whose capacity keeps its high-water mark.
std::size_t SoakSession::programHeap() const {
    if (!plan_.liveHeapBytes) return 0;
    return plan_.liveHeapBytes() - machine_.toneLog().capacity() * sizeof(QueuedTone);
}

// The machine's log of tones is the soak's own record, not the program's memory.
void SoakSession::forgetTones() {
    machine_.clearToneLog();
    tonesCounted_ = 0;
}

// -- The keys typed ------------------------------------------------------------------------------

void SoakSession::typeKey(double now, const std::string& key) {
    ++figures_.keysTyped;
    if (!machine_.type(key)) return;
    if (leavingKeyTime_ < 0 && leavesStage(stage_, key) && armed(now)) {
        leavingKeyTime_ = now;
        leavingKey_ = key;
    }
}

// A game that reads an ESC ends, whenever the ESC was typed.
void SoakSession::noteKeyTaken(const std::string& key) {
    if (stage_ == SoakStage::game && key == plainKey(escapeCharacter)) escapeRead_ = true;
}

// Whether the stage is past its discarding of typed-ahead keys, so that a leaving key must end it.
bool SoakSession::armed(double now) const {
    const double discarding = discardingPolls * pollSeconds();
    switch (stage_) {
        case SoakStage::game:
            return true;
        case SoakStage::timeUp:
            return promptTime_ >= 0 && now >= promptTime_ + armingSeconds + discarding;
        default:
            return now >= lastWriteTime_ + armingSeconds + discarding;
    }
}

double SoakSession::pollSeconds() const { return static_cast<double>(settings_.pollMicroseconds) / 1e6; }

}  // namespace korval
