// korval-pad-game: korval on the desktop, played with a pad to a script and recorded, as a game on
// record played with a pad comes about (tests/records/desktop-pad.pad):
//   build/korval-pad-game tests/records/desktop-pad.pad tests/records/desktop-pad.txt
// The pad is SDL's virtual joystick, plugged in as the program starts; the window is SDL's
// offscreen one, which never has the keyboard, so SDL is let to pass the pad's events and the
// window is said to be in front by its event. Each line of the script, in the order of its times:
//   SECONDS press BUTTON | SECONDS release BUTTON | SECONDS axis AXIS VALUE
// seconds from the start, buttons and axes by SDL's names of a game controller's (a, b, back,
// start, dpup, ..., leftx, lefty), an axis's value from -1 to 1; "#" begins a line of comment. The
// script is the player's: it ends the program as a player would (Start in the main menu).

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "machines/desktop/sdl_machine.h"
#include "machines/desktop/virtual_pad.h"
#include "machines/record_files.h"

namespace korval {
namespace {

constexpr int notPlayedStatus = 2;  // a wrong command line, a bad script or no virtual pad

struct PadStep {
    double at;  // seconds from the start
    std::optional<SDL_GameControllerButton> button;
    bool pressed = false;
    std::optional<SDL_GameControllerAxis> axis;
    double value = 0;
};

// The steps of a script, or the fault of its first bad line.
struct Script {
    std::vector<PadStep> steps;
    std::string fault;
};

std::optional<PadStep> readStep(const std::string& line) {
    std::istringstream words(line);
    PadStep step{};
    std::string change;
    std::string name;
    if (!(words >> step.at >> change >> name) || !std::isfinite(step.at) || step.at < 0) return std::nullopt;
    if (change == "press" || change == "release") {
        const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
        if (button == SDL_CONTROLLER_BUTTON_INVALID) return std::nullopt;
        step.button = button;
        step.pressed = change == "press";
    } else if (change == "axis") {
        const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
        if (axis == SDL_CONTROLLER_AXIS_INVALID || !(words >> step.value) || !(std::abs(step.value) <= 1)) {
            return std::nullopt;
        }
        step.axis = axis;
    } else {
        return std::nullopt;
    }
    std::string more;
    if (words >> more) return std::nullopt;
    return step;
}

Script readScript(const std::string& path) {
    std::ifstream file(path);
    if (!file) return {{}, "cannot read " + path};
    Script script;
    int number = 0;
    for (std::string line; std::getline(file, line);) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        const std::optional<PadStep> step = readStep(line);
        if (!step || (!script.steps.empty() && step->at < script.steps.back().at)) {
            return {{}, path + " line " + std::to_string(number) + ": not a step of the pad after the one before"};
        }
        script.steps.push_back(*step);
    }
    return script;
}

// The desktop machine, with the script played on the pad at each look at its events, and its waits
// cut short at the script's next step.
class ScriptedPadMachine final : public Machine {
public:
    ScriptedPadMachine(Machine& under, testing::VirtualPad& pad, std::vector<PadStep> steps)
        : under_(under), pad_(pad), steps_(std::move(steps)), start_(under.steadySeconds()) {}

    bool offersGraphics(DisplayMode mode) const override { return under_.offersGraphics(mode); }
    MachineTiming timing() const override { return under_.timing(); }
    double steadySeconds() override { return under_.steadySeconds(); }
    double secondsSinceMidnight() override { return under_.secondsSinceMidnight(); }
    void takeEvents(MachineEvents& events) override {
        const double now = under_.steadySeconds() - start_;
        for (; next_ < steps_.size() && steps_[next_].at <= now; ++next_) play(steps_[next_]);
        under_.takeEvents(events);
    }
    void waitUntil(double deadline, WaitKind kind) override {
        const double nextStep =
            next_ < steps_.size() ? start_ + steps_[next_].at : std::numeric_limits<double>::infinity();
        under_.waitUntil(std::min(deadline, nextStep), kind);
    }
    void show(const ScreenPicture& picture) override { under_.show(picture); }
    void sound(const Tone& tone) override { under_.sound(tone); }
    void silence() override { under_.silence(); }
    void beep(const Tone& tone) override { under_.beep(tone); }
    void holding(bool held) override { under_.holding(held); }
    void ended(int status, const ScreenPicture& picture) override { under_.ended(status, picture); }

private:
    void play(const PadStep& step) {
        if (step.button) {
            step.pressed ? pad_.press(*step.button) : pad_.release(*step.button);
        } else {
            pad_.move(*step.axis, static_cast<Sint16>(std::lround(step.value * SDL_JOYSTICK_AXIS_MAX)));
        }
    }

    Machine& under_;
    testing::VirtualPad& pad_;
    std::vector<PadStep> steps_;
    std::size_t next_ = 0;
    double start_;
};

int playScript(const std::string& scriptFile, const std::string& recordFile) {
    const Script script = readScript(scriptFile);
    if (!script.fault.empty()) {
        std::cerr << "korval-pad-game: " << script.fault << '\n';
        return notPlayedStatus;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1", 1);
    SdlMachine machine(DesktopOptions{.mute = true});
    testing::VirtualPad pad;
    if (!pad.plugged()) {
        std::cerr << "korval-pad-game: no virtual pad: " << SDL_GetError() << '\n';
        return notPlayedStatus;
    }
    testing::pushWindowFocus(true);
    ScriptedPadMachine played(machine, pad, script.steps);
    const RecordRun run{"korval-pad-game", nullptr, "", ReplayingMachine::Pace::asRecorded, recordFile};
    return machine.exitStatus(runOnRecord(played, run, std::cerr));
}

}  // namespace
}  // namespace korval

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: korval-pad-game SCRIPT RECORD\n";
        return korval::notPlayedStatus;
    }
    return korval::playScript(argv[1], argv[2]);
}
