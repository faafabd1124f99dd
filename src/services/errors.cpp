/*
 * Traps form a stack linked through outer_ with trapInForce at its top; fail stores the code in
 * the innermost trap and returns, or else throws, aborts or ends the program.
 */
#include "services/errors.h"

#include <cstdio>
#include <cstdlib>

#include "platform/program_end.h"

namespace korval {

namespace {
ErrorTrap* trapInForce = nullptr;
}

ErrorTrap::ErrorTrap(std::int16_t& lastError) : lastError_(lastError), outer_(trapInForce) { trapInForce = this; }

// Traps must die in the reverse order of their making, or trapInForce would point to a dead one.
ErrorTrap::~ErrorTrap() { trapInForce = outer_; }

void fail(const ServiceError& error) {
    if (trapInForce != nullptr) {
        trapInForce->lastError_ = static_cast<std::int16_t>(error.code);
        return;
    }
    if (!ProgramEnding::running()) {
#if __cpp_exceptions
        throw error;
#else
        std::abort();
#endif
    }
    std::fprintf(stderr, "korval: stopped on error %d in %s\n", error.code, error.operation);
    endProgram(stoppedOnErrorStatus);
}

bool allowed(bool condition, const char* operation) {
    if (!condition) fail({errorCode::illegalFunctionCall, operation});
    return condition;
}

}  // namespace korval
