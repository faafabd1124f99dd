#pragma once
// How a service reports failure: by a numeric error code. A failure goes to the error trap in
// force, if any, which keeps its code while the program goes on; the failing operation does
// nothing. With no trap in force the failure stops the program.

#include <cstdint>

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

// While it lives, a failing operation leaves its code in `lastError` and does nothing, and the
// program goes on with the operation after it: no unwinding is needed.
class ErrorTrap {
public:
    explicit ErrorTrap(std::int16_t& lastError);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    friend void fail(const ServiceError& error);

    std::int16_t& lastError_;
    ErrorTrap* outer_;
};

// Reports that an operation failed. Under an error trap it comes back, and the operation then
// does nothing more (one that gives a value gives 0 or an empty text), so every operation checks
// before it acts. With none the program stops: it says "korval: stopped on error N in OPERATION"
// on standard error and ends with stoppedOnErrorStatus. An operation tried on its own, with no
// program running, fails by throwing the ServiceError.
void fail(const ServiceError& error);

// Whether an operation may go on: a condition that does not hold fails the operation with code 5.
bool allowed(bool condition, const char* operation);

}  // namespace korval
