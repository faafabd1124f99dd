#include "platform/program_end.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace korval {
namespace {

// A running program that records the ends it carried out, and does `meanwhile` while it does.
class RecordingEnd final : public ProgramEnding {
public:
    std::vector<int> carriedOut;
    std::function<void()> meanwhile;

private:
    void carryOut(int status) override {
        carriedOut.push_back(status);
        if (meanwhile) meanwhile();
    }
};

// Notes when the scope it stands in is left, as the end unwinds it.
struct ScopeWatch {
    bool& left;
    ~ScopeWatch() { left = true; }
};

int statusOfTheEnd(const std::function<void()>& ending) {
    try {
        ending();
    } catch (const ProgramEnd& end) {
        return end.status;
    }
    ADD_FAILURE() << "the program did not end";
    return -1;
}

// A machine that never comes back from the end (the browser) relies on this: by the time
// anything unwinds, the end has been carried out in full.
TEST(ProgramEnd, TheRunningProgramCarriesTheEndOutWhereItIsDecided) {
    RecordingEnd program;
    bool left = false;
    bool leftWhileCarriedOut = true;
    program.meanwhile = [&] { leftWhileCarriedOut = left; };
    const int status = statusOfTheEnd([&] {
        const ScopeWatch where{left};
        endProgram(1);
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(program.carriedOut, std::vector<int>{1});
    EXPECT_FALSE(leftWhileCarriedOut);
    EXPECT_TRUE(left);
}

TEST(ProgramEnd, AnEndWhileTheEndIsCarriedOutOnlyUnwindsToWhatWaitsThere) {
    RecordingEnd program;
    int interrupted = -1;
    program.meanwhile = [&] { interrupted = statusOfTheEnd([] { endProgram(0); }); };
    EXPECT_EQ(statusOfTheEnd([] { endProgram(3); }), 3);
    EXPECT_EQ(interrupted, 0);
    EXPECT_EQ(program.carriedOut, std::vector<int>{3});
}

TEST(ProgramEnd, WithNoProgramRunningTheEndOnlyUnwinds) {
    EXPECT_FALSE(ProgramEnding::running());
    {
        const RecordingEnd program;
        EXPECT_TRUE(ProgramEnding::running());
    }
    EXPECT_FALSE(ProgramEnding::running());
    EXPECT_EQ(statusOfTheEnd([] { endProgram(2); }), 2);
}

}  // namespace
}  // namespace korval
