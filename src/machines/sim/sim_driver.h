#pragma once
// The simulator's command interpreter: drives a program on the simulated machine with commands
// read line by line, one line of JSON answering each. It runs where the machine tells its
// observer that time has passed, and as the program writes or clears the screen, so the program
// and the commands share one thread: between commands the program is paused, and it runs only
// inside run, until and until-clear.

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "machines/sim/sim_machine.h"
#include "platform/display_surface.h"
#include "services/screen.h"

namespace korval {

// How the commands ended: at `quit` or the end of the input, or on a failed read of a command or
// write of a reply (with the system's error number).
struct SimEnding {
    enum class Kind { done, unreadableCommands, unwritableReply };
    Kind kind = Kind::done;
    int systemError = 0;
};

class SimDriver final : public SimObserver, public ScreenWatcher {
public:
    // The JSON members (without braces) that describe the program's state for `state`.
    using StateMembers = std::function<std::string()>;
    // The screen the commands look at: the program's while it runs.
    using DisplayShown = std::function<const DisplaySurface&()>;

    // A run or an until runs the program at most this long.
    static constexpr double longestRunSeconds = 86400;
    static constexpr double untilTimeoutSeconds = 600;

    SimDriver(SimMachine& machine, std::istream& commands, std::ostream& replies, StateMembers stateMembers,
              DisplayShown display);
    ~SimDriver() override;
    SimDriver(const SimDriver&) = delete;
    SimDriver& operator=(const SimDriver&) = delete;

    // Answers commands until the first run, until or until-clear, then runs the program, and
    // once it has ended goes on answering until the input ends or `quit`. The program returns
    // its exit status. The driver is the program's screen watcher: the program is to tell it.
    SimEnding run(const std::function<int()>& program);

    void timePassed() override;
    double nextStop() const override;
    void textWritten(int row, int column, std::string_view text) override;
    void aboutToClear() override;

private:
    enum class Wait { none, time, text, clear };
    enum class Next { answerMore, runProgram, stop };
    struct Stop {};

    // Answers commands until one lets the program run (true) or the input ends, `quit` or a
    // failure stops the driver (false).
    bool answerCommands();
    void answerOrStop();
    Next answer(std::string_view line);
    void reply(const std::string& members);
    void replyError(const std::string& message);
    void endWait(const std::string& members);
    void finishWaitAtEnd();

    bool runFor(std::string_view arguments);
    bool runUntilText(std::string_view text);
    bool runUntilClear();
    void typeKeys(std::string_view arguments);
    void moveKey(std::string_view command, std::string_view arguments);
    void replyState();
    void replyText();
    void replyTones();
    void writePixels(std::string_view arguments);

    std::string timeMember() const;

    SimMachine& machine_;
    std::istream& commands_;
    std::ostream& replies_;
    StateMembers stateMembers_;
    DisplayShown display_;
    Wait wait_ = Wait::none;
    double deadline_ = 0;  // of the run, or when the until gives up
    std::string awaitedText_;
    bool ended_ = false;
    int exitStatus_ = 0;
    SimEnding ending_;
};

}  // namespace korval
