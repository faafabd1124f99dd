#include "services/errors.h"

#include <cstdio>
#include <cstdlib>

#include "platform/program_end.h"

namespace korval {

namespace {
// A service tried on its own, with no program to end, fails by throwing, so that a test can
// catch it; the browser, built without exceptions, never tries one on its own.
[[noreturn]] void failOnItsOwn(const ServiceError& error) {
#if __cpp_exceptions
    throw error;
#else
    (void)error;
    std::abort();
#endif
}
}  // namespace

void Runtime::end(int status) {
    if (end_ != nullptr && !carryingOut_) {
        carryingOut_ = true;
        end_->carryOut(status);
    }
    leaveProgram(status);
}

void Runtime::quitAsked() {
    if (carryingOut_) return;
    end(0);
}

void Runtime::poll(Platform& platform) {
    if (!platform.poll()) quitAsked();
}

void Runtime::spendTime(Platform& platform, double seconds) {
    if (!platform.spendTime(seconds)) quitAsked();
}

void Runtime::fail(const ServiceError& error) {
    if (trap_ != nullptr) {
        trap_->lastError_ = static_cast<std::int16_t>(error.code);
        return;
    }
    if (end_ == nullptr) failOnItsOwn(error);
    std::fprintf(stderr, "korval: stopped on error %d in %s\n", error.code, error.operation);
    end(stoppedOnErrorStatus);
}

bool Runtime::allowed(bool condition, const char* operation) {
    if (!condition) fail({errorCode::illegalFunctionCall, operation});
    return condition;
}

ErrorTrap::ErrorTrap(Runtime& runtime, std::int16_t& lastError)
    : runtime_(runtime), lastError_(lastError), outer_(runtime.trap_) {
    runtime_.trap_ = this;
}

ErrorTrap::~ErrorTrap() { runtime_.trap_ = outer_; }

}  // namespace korval
