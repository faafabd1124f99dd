#include "machines/desktop/system_faults.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVAL_UNDER_ADDRESS_SANITIZER
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KORVAL_UNDER_ADDRESS_SANITIZER
#endif

namespace korval {
namespace {

// The end the fault brings once it is named: by its signal, or where AddressSanitizer watches, by
// the sanitizer's report, which was the handling before.
bool endedByTheFault(int status) {
#ifdef KORVAL_UNDER_ADDRESS_SANITIZER
    if (WIFEXITED(status) && WEXITSTATUS(status) == 1) return true;
#endif
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV;
}

// A fault inside the C library (a comparison handed no text) is named as the library's, and the process
// still ends by the signal; one in Korval's own code is left unnamed.
TEST(SystemFaults, AFaultInASystemLibraryIsNamedAsItsOwn) {
    const auto compareNothing = [] {
        nameFaultsOfSystemLibraries();
        const char* volatile nothing = reinterpret_cast<const char*>(16);
        std::exit(strverscmp(nothing, "1.0"));
    };
    EXPECT_EXIT(compareNothing(), endedByTheFault,
                "korval: stopped by a fault in the system library /[^ ]*libc[^ ]*\\.so[^ ]* \\(SIGSEGV\\)");
    const auto readNothing = [] {
        nameFaultsOfSystemLibraries();
        volatile int* nothing = nullptr;
        std::exit(*nothing);
    };
    EXPECT_EXIT(readNothing(), endedByTheFault, ::testing::Not(::testing::HasSubstr("system library")));
}

}  // namespace
}  // namespace korval
