#include "services/errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "machines/sim/sim_machine.h"
#include "mapdata/data_reader.h"
#include "platform/program_end.h"
#include "services/clock.h"
#include "services/numbers.h"
#include "services/screen.h"
#include "services/screen_test_support.h"
#include "services/text_ops.h"
#include "services/tones.h"

namespace korval {
namespace {

// The services on a simulated machine that offers only the 640x200 graphics, in that mode, with
// a cross on the screen.
struct Fixture {
    Fixture()
        : machine(SimSettings{.graphicsModes = {DisplayMode::graphics640x200}}),
          screen(machine.pc(), runtime),
          clock(machine.pc(), runtime),
          tones(machine.pc(), runtime) {
        screen.setDisplayMode(DisplayMode::graphics640x200);
        screen.drawLine({10, 10}, {40, 30});
        screen.captureImage({10, 10}, {20, 20}, image);
    }

    SimMachine machine;
    Runtime runtime;
    Screen screen;
    Clock clock;
    Tones tones;
    SpriteImage image;
    DataReader data{"\"quoted\"\r\x1a", runtime};
};

constexpr int refused = errorCode::illegalFunctionCall;
constexpr WorldPoint corner{0, 0};
constexpr WorldPoint farCorner{60, 60};
constexpr WorldPoint offScreen{700, 5};
constexpr WorldPoint byTheRightEdge{635, 5};  // the sprite would reach past it

// One failing call, with the code it must leave in the trap's variable. Calls that return a value
// also check that value inside the lambda.
struct TrappedCase {
    const char* name;
    std::function<void(Fixture&)> failing;
    int code;
};

// Under the trap a failing operation leaves its code and nothing else: the screen, the sprite, the
// tones and the clock are as they were.
TEST(ErrorTrap, AFailingOperationLeavesItsCodeAndDoesNothing) {
    const TrappedCase cases[] = {
        {"a display mode the machine lacks", [](Fixture& s) { s.screen.setDisplayMode(DisplayMode::graphics720x348); },
         refused},
        {"colours in graphics", [](Fixture& s) { s.screen.setColours(7, 0); }, refused},
        {"the cursor off the grid", [](Fixture& s) { s.screen.moveTextCursor(26, 1); }, refused},
        {"a field without places", [](Fixture& s) { s.screen.writeNumberField("Score", 5); }, refused},
        {"a window of no width", [](Fixture& s) { s.screen.setWorldWindow(corner, corner, YAxis::up); }, refused},
        {"a line in colour 2", [](Fixture& s) { s.screen.drawLine(corner, farCorner, 2); }, refused},
        {"a box in colour 2", [](Fixture& s) { s.screen.fillBox(corner, farCorner, 2); }, refused},
        {"a capture off the screen", [](Fixture& s) { s.screen.captureImage(corner, offScreen, s.image); }, refused},
        {"a put off the screen", [](Fixture& s) { s.screen.putImage(byTheRightEdge, s.image); }, refused},
        {"a tone too low", [](Fixture& s) { s.tones.playTone(20, 1); }, refused},
        {"a wait of less than nothing", [](Fixture& s) { s.clock.tickDelay(-1); }, refused},
        {"a quoted item read as a number", [](Fixture& s) { EXPECT_EQ(s.data.readDataNumber(), 0); },
         errorCode::syntax},
        {"a text past the end of the data",
         [](Fixture& s) { EXPECT_EQ((s.data.readDataText(), s.data.readDataText()), ""); }, errorCode::outOfData},
        {"the right of a text too long", [](Fixture& s) { EXPECT_EQ(rightText("abc", 256, s.runtime), ""); }, refused},
        {"spaces less than none", [](Fixture& s) { EXPECT_EQ(spaceText(-1, s.runtime), ""); }, refused},
        {"a character code too high", [](Fixture& s) { EXPECT_EQ(charText(256, s.runtime), ""); }, refused},
        {"a 16-bit integer too large", [](Fixture& s) { EXPECT_EQ(toInt16(40000, s.runtime), 0); },
         errorCode::overflow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture services;
        const DisplaySurface before = services.screen.display();
        const SpriteImage image = services.image;
        std::int16_t lastError = 0;
        {
            const ErrorTrap trap(services.runtime, lastError);
            c.failing(services);
        }
        EXPECT_EQ(lastError, c.code);
        EXPECT_TRUE(testing::sameSurface(services.screen.display(), before));
        EXPECT_EQ(services.image.data, image.data);
        EXPECT_TRUE(services.machine.toneLog().empty());
        EXPECT_EQ(services.machine.elapsedSeconds(), 0.0);
    }
}

TEST(ErrorTrap, TheProgramGoesOnWithTheOperationAfterTheFailingOne) {
    Fixture services;
    std::int16_t lastError = 0;
    {
        const ErrorTrap trap(services.runtime, lastError);
        services.screen.writeAt(30, 1, "A");  // the cursor stays at 1,1; the text is still written
        EXPECT_EQ(lastError, errorCode::illegalFunctionCall);
        lastError = 0;
        services.screen.writeAt(2, 3, "B");
        EXPECT_EQ(lastError, 0);
    }
    EXPECT_EQ(testing::rowText(services.screen.display(), 1).substr(0, 1), "A");
    EXPECT_EQ(testing::rowText(services.screen.display(), 2).substr(0, 3), "  B");
}

TEST(ErrorTrap, ATrapTakenAwayLeavesTheNextFailureToTheTrapAroundIt) {
    Fixture services;
    std::int16_t outer = 0;
    std::int16_t inner = 0;
    const ErrorTrap outerTrap(services.runtime, outer);
    {
        const ErrorTrap innerTrap(services.runtime, inner);
        services.tones.playTone(10, 1);
    }
    EXPECT_EQ(inner, errorCode::illegalFunctionCall);
    EXPECT_EQ(outer, 0);
    EXPECT_EQ(toInt16(1e6, services.runtime), 0);
    EXPECT_EQ(outer, errorCode::overflow);
}

TEST(ErrorTrap, WithNoTrapAndNoProgramRunningAFailureThrows) {
    Runtime runtime;
    std::int16_t lastError = 0;
    { const ErrorTrap trap(runtime, lastError); }
    try {
        spaceText(300, runtime);
        ADD_FAILURE() << "spaceText(300) was accepted";
    } catch (const ServiceError& error) {
        EXPECT_EQ(error.code, errorCode::illegalFunctionCall);
        EXPECT_STREQ(error.operation, "spaceText");
    }
    EXPECT_EQ(lastError, 0);
}

// An end carried out by recording its statuses, doing `meanwhile` while it is carried out.
class RecordingEnd final : public EndOfTheRun {
public:
    std::vector<int> carriedOut;
    std::function<void()> meanwhile;

    void carryOut(int status) override {
        carriedOut.push_back(status);
        if (meanwhile) meanwhile();
    }
};

// Notes when the scope it stands in is left, as the end leaves it.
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
// anything is left, the end has been carried out in full.
TEST(ProgramEnd, TheEndIsCarriedOutWhereItIsDecidedBeforeAnythingIsLeft) {
    Runtime runtime;
    RecordingEnd end;
    runtime.carryEndOutBy(&end);
    bool left = false;
    bool leftWhileCarriedOut = true;
    end.meanwhile = [&] { leftWhileCarriedOut = left; };
    const int status = statusOfTheEnd([&] {
        const ScopeWatch where{left};
        runtime.end(1);
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(end.carriedOut, std::vector<int>{1});
    EXPECT_FALSE(leftWhileCarriedOut);
    EXPECT_TRUE(left);
}

// A quit that comes while the end is carried out returns to what carries it out, which goes on;
// one that comes before ends the program with status 0.
TEST(ProgramEnd, AQuitWhileTheEndIsCarriedOutReturnsAndTheEndGoesOn) {
    Runtime runtime;
    RecordingEnd end;
    runtime.carryEndOutBy(&end);
    bool wentOn = false;
    end.meanwhile = [&] {
        runtime.quitAsked();
        wentOn = true;
    };
    EXPECT_EQ(statusOfTheEnd([&] { runtime.end(3); }), 3);
    EXPECT_TRUE(wentOn);
    EXPECT_EQ(end.carriedOut, std::vector<int>{3});

    Runtime quitting;
    RecordingEnd quitEnd;
    quitting.carryEndOutBy(&quitEnd);
    EXPECT_EQ(statusOfTheEnd([&] { quitting.quitAsked(); }), 0);
    EXPECT_EQ(quitEnd.carriedOut, std::vector<int>{0});
}

TEST(ProgramEnd, WithNothingToCarryTheEndOutItIsOnlyLeft) {
    Runtime runtime;
    EXPECT_EQ(statusOfTheEnd([&] { runtime.end(2); }), 2);
}

}  // namespace
}  // namespace korval
