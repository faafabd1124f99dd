#include "machines/desktop/system_faults.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace korval {
namespace {

// A fault inside the C library (a comparison handed no text) is named as the library's, and the process
// still ends by the signal; one in Korval's own code is left unnamed.
TEST(SystemFaults, AFaultInASystemLibraryIsNamedAsItsOwn) {
    const auto compareNothing = [] {
        nameFaultsOfSystemLibraries();
        const char* volatile nothing = reinterpret_cast<const char*>(16);
        std::exit(strverscmp(nothing, "1.0"));
    };
    EXPECT_EXIT(compareNothing(), ::testing::KilledBySignal(SIGSEGV),
                "korval: stopped by a fault in the system library /[^ ]*libc[^ ]*\\.so[^ ]* \\(SIGSEGV\\)");
    const auto readNothing = [] {
        nameFaultsOfSystemLibraries();
        volatile int* nothing = nullptr;
        std::exit(*nothing);
    };
    EXPECT_EXIT(readNothing(), ::testing::KilledBySignal(SIGSEGV),
                ::testing::Not(::testing::HasSubstr("system library")));
}

}  // namespace
}  // namespace korval
