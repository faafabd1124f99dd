// korval-soak: plays many whole sessions of the program on the simulated machine with random but
// reproducible key streams and stops at the first broken promise, printing the session's seed.

#include <malloc.h>

#include <cstdlib>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "soak/soak_run.h"
#include "soak/soak_session.h"

namespace {

// Every allocation of this process through operator new, counted by what malloc gave it.
std::size_t liveHeapBytes = 0;

void* allocate(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p) liveHeapBytes += malloc_usable_size(p);
    return p;
}

void release(void* p) noexcept {
    if (!p) return;
    liveHeapBytes -= malloc_usable_size(p);
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

int main(int argc, char** argv) {
    using namespace korval;
    ignoreBrokenPipes();
    SoakOptions options;
    const CommandLine commandLine = soakCommandLine(options);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (const auto status = commandLine.answer(commandLine.read(arguments), std::cout, std::cerr)) return *status;
    std::ostringstream report;
    const int status = runSoak(
        options,
        [](SoakPlan plan) {
            plan.liveHeapBytes = [] { return liveHeapBytes; };
            return SoakSession(std::move(plan)).play();
        },
        report);
    return writeOut("korval-soak", "the report", report.str(), std::cout, std::cerr) ? status : unwritableReportStatus;
}
