#pragma once
// The simulator's command interpreter: drives a program on the simulated machine with commands
// read line by line, one line of JSON answering each. It runs inside the machine's observer
// calls, so the program and the commands share one thread: between commands the program is
// paused, and it runs only inside run, until and until-clear.

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "machines/sim/sim_machine.h"

namespace korval {

class SimDriver final : public SimObserver {
public:
    // The JSON members (without braces) that describe the program's state for `state`.
    using StateMembers = std::function<std::string()>;

    // A run or an until runs the program at most this long.
    static constexpr double longestRunSeconds = 86400;
    static constexpr double untilTimeoutSeconds = 600;

    SimDriver(SimMachine& machine, std::istream& commands, std::ostream& replies, StateMembers stateMembers);
    ~SimDriver() override;
    SimDriver(const SimDriver&) = delete;
    SimDriver& operator=(const SimDriver&) = delete;

    // Answers commands until the first run, until or until-clear, then runs the program, and
    // once it has ended goes on answering until the input ends or `quit`. The program returns
    // its exit status.
    void run(const std::function<int()>& program);

    void polled() override;
    void textWritten(int row, int column, std::string_view text) override;
    void aboutToClear() override;

private:
    enum class Wait { none, time, text, clear };
    enum class Next { answerMore, runProgram, quit };
    struct Quit {};

    // Answers commands until one lets the program run (true) or the input ends or `quit` (false).
    bool answerCommands();
    void answerOrQuit();
    Next answer(std::string_view line);
    void reply(const std::string& members);
    void replyError(const std::string& message);
    void endWait(const std::string& members);
    void finishWaitAtEnd();

    bool runFor(std::string_view arguments);
    bool runUntilText(std::string_view text);
    bool runUntilClear();
    void typeKeys(std::string_view arguments);
    void replyState();
    void replyText();
    void replyTones();
    void writePixels(std::string_view file);

    std::int64_t nowMicroseconds() const;
    std::string timeMember() const;

    SimMachine& machine_;
    std::istream& commands_;
    std::ostream& replies_;
    StateMembers stateMembers_;
    Wait wait_ = Wait::none;
    std::int64_t deadlineMicroseconds_ = 0;
    std::string awaitedText_;
    bool ended_ = false;
    int exitStatus_ = 0;
};

}  // namespace korval
