#pragma once
// How the program ends and how a service reports failure. Both are held by the program's runtime,
// which its services share: no state of them lives outside it.
// A failure carries a numeric error code. It goes to the error trap in force, if any, which keeps
// its code while the program goes on; the failing operation does nothing. With no trap in force
// the failure ends the program.

#include <cstdint>

#include "platform/platform.h"

namespace korval {

namespace errorCode {
inline constexpr int syntax = 2;
inline constexpr int outOfData = 4;
inline constexpr int illegalFunctionCall = 5;  // an argument outside its range, a missing display mode
inline constexpr int overflow = 6;  // a value that does not fit in a 16-bit integer
}  // namespace errorCode

// The exit status of a program stopped by a failure that nothing trapped.
inline constexpr int stoppedOnErrorStatus = 3;

// A failed service operation: the error code and the name of the operation that failed.
struct ServiceError {
    int code = 0;
    const char* operation = "";
};

// What carries out the end of the program: the program's entry gives one to the runtime.
class EndOfTheRun {
public:
    virtual void carryOut(int status) = 0;

protected:
    ~EndOfTheRun() = default;
};

class ErrorTrap;

// The program's runtime: where its failures go and how it ends. The end is carried out once,
// where it is decided (the main menu's "9", a start-up without graphics, a machine told to quit,
// a failure that nothing traps), so that every machine ends alike; then the program's stack is
// left (platform/program_end.h). A runtime with nothing to carry the end out (a service tried on its
// own) only leaves, and its failures that nothing traps throw their ServiceError.
class Runtime {
public:
    Runtime() = default;
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The program's entry gives what carries the end out, for as long as the program runs.
    void carryEndOutBy(EndOfTheRun* end) { end_ = end; }

    // Ends the program with `status`, carried out where it is decided.
    [[noreturn]] void end(int status);
    // The machine was told to quit: the program ends with status 0, unless its end is being
    // carried out already (a quit while the tones sound out), when this returns and the end
    // goes on, its tones stopped by the machine.
    void quitAsked();
    // A poll of the platform, or work spent on it, by one of the runtime's services: a machine told
    // to quit meanwhile ends the program.
    void poll(Platform& platform);
    void spendTime(Platform& platform, double seconds);

    // Reports that an operation failed. Under an error trap it comes back, and the operation then
    // does nothing more (one that gives a value gives 0 or an empty text), so every operation
    // checks before it acts. With none the program stops: it says "korval: stopped on error N in
    // OPERATION" on standard error and ends with stoppedOnErrorStatus.
    void fail(const ServiceError& error);
    // Whether an operation may go on: a condition that does not hold fails the operation with code 5.
    bool allowed(bool condition, const char* operation);

private:
    friend class ErrorTrap;

    EndOfTheRun* end_ = nullptr;
    bool carryingOut_ = false;
    ErrorTrap* trap_ = nullptr;
};

// While it lives, a failing operation of the runtime leaves its code in `lastError` and does nothing,
// and the program goes on with the operation after it: no unwinding is needed.
class ErrorTrap {
public:
    ErrorTrap(Runtime& runtime, std::int16_t& lastError);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    friend class Runtime;

    Runtime& runtime_;
    std::int16_t& lastError_;
    ErrorTrap* outer_;
};

}  // namespace korval
