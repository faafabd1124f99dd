#include "machines/sim/sim_driver.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/pc_keys.h"

namespace korval {
namespace {

// A stand-in program with a known course: 1 s of polling, a text write at row 2 column 5, 1 s,
// a tone, a clear, 1 s, then its end with status 7. `progress` counts its steps.
class ScriptedRun {
public:
    explicit ScriptedRun(int pollMicroseconds = 100) : machine(SimSettings{.pollMicroseconds = pollMicroseconds}) {
        display.mode = DisplayMode::graphics720x348;
        display.width = 16;
        display.height = 8;
        display.pixels.assign(16 * 8, 0);
        for (auto& row : display.textCells) row.fill(' ');
        machine.attachDisplay(display);
    }

    // Feeds the commands and returns the reply lines.
    std::vector<std::string> drive(const std::string& commands) {
        std::istringstream in(commands);
        std::ostringstream out;
        SimDriver driver(machine, in, out, [this] { return "\"progress\":" + std::to_string(progress); });
        driver.run([this] { return script(); });
        std::vector<std::string> lines;
        std::istringstream replies(out.str());
        for (std::string line; std::getline(replies, line);) lines.push_back(line);
        return lines;
    }

    SimMachine machine;
    DisplaySurface display;
    int progress = 0;

private:
    void pollFor(double seconds) {
        const double end = machine.elapsedSeconds() + seconds;
        while (machine.elapsedSeconds() < end - 1e-9) machine.poll();
    }
    int script() {
        pollFor(1);
        ++progress;
        const std::string text = "Hallo wereld";
        std::copy(text.begin(), text.end(), display.textCells[1].begin() + 4);
        machine.textWritten(2, 5, text);
        ++progress;
        pollFor(1);
        machine.queueTone(Tone{440, 48});
        ++progress;
        machine.aboutToClear();
        for (auto& row : display.textCells) row.fill(' ');
        ++progress;
        pollFor(1);
        ++progress;
        return 7;
    }
};

TEST(SimDriver, TheProgramIsPausedBetweenCommandsAndRunsOnlyInsideRun) {
    ScriptedRun run;
    const auto replies = run.drive("state\nkey 1 esc\nrun 0.5\nstate\nrun 0.5\nstate\n");
    ASSERT_EQ(replies.size(), 6u);
    EXPECT_EQ(replies[0], R"({"ok":true,"t":0,"mode":3,"progress":0})");
    EXPECT_EQ(replies[1], R"({"ok":true,"taken":2})");
    EXPECT_EQ(replies[2], R"({"ok":true,"t":0.5})");
    EXPECT_EQ(replies[3], R"({"ok":true,"t":0.5,"mode":3,"progress":0})");
    EXPECT_EQ(replies[4], R"({"ok":true,"t":1})");
    EXPECT_EQ(replies[5], R"({"ok":true,"t":1,"mode":3,"progress":0})");
    EXPECT_EQ(run.machine.takeKey(), "1");
    EXPECT_EQ(run.machine.takeKey(), plainKey(escapeCharacter));
}

TEST(SimDriver, UntilPausesRightAfterTheWriteThatHoldsTheText) {
    ScriptedRun run;
    const auto replies = run.drive("until lo wer\nstate\ntext\n");
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0], R"({"ok":true,"t":1,"row":2,"col":5,"text":"Hallo wereld"})");
    EXPECT_EQ(replies[1], R"({"ok":true,"t":1,"mode":3,"progress":1})");
    EXPECT_NE(replies[2].find(R"(,"    Hallo wereld    )"), std::string::npos);
}

TEST(SimDriver, UntilClearPausesBeforeTheClearSoTheOldScreenCanBeRead) {
    ScriptedRun run;
    const auto replies = run.drive("until-clear\nstate\ntext\nrun 0.1\ntext\n");
    ASSERT_EQ(replies.size(), 5u);
    EXPECT_EQ(replies[0], R"({"ok":true,"t":2})");
    EXPECT_EQ(replies[1], R"({"ok":true,"t":2,"mode":3,"progress":3})");
    EXPECT_NE(replies[2].find("Hallo wereld"), std::string::npos);
    EXPECT_EQ(replies[4].find("Hallo wereld"), std::string::npos);
}

TEST(SimDriver, AWaitThatTheProgramsEndCutsShortSaysEnded) {
    ScriptedRun run;
    const auto replies = run.drive("until nergens\n");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], R"({"ok":false,"t":3,"error":"ended","ended":true,"exit":7})");
}

TEST(SimDriver, AWaitWithoutAMatchTimesOut) {
    ScriptedRun run;
    auto longRun = [&run] {
        std::istringstream in("until nergens\nuntil-clear\nstate\n");
        std::ostringstream out;
        SimDriver driver(run.machine, in, out, [] { return std::string("\"x\":0"); });
        driver.run([&run] {
            for (;;) run.machine.poll();
            return 0;
        });
        return out.str();
    };
    EXPECT_EQ(longRun(), "{\"ok\":false,\"t\":600,\"error\":\"timeout\"}\n"
                         "{\"ok\":false,\"t\":1200,\"error\":\"timeout\"}\n"
                         "{\"ok\":true,\"t\":1200,\"mode\":3,\"x\":0}\n");
}

TEST(SimDriver, AfterTheEndEveryReplySaysSoWithTheExitStatus) {
    ScriptedRun run;
    const auto replies = run.drive("run 10\nstate\nrun 2\nuntil x\nuntil-clear\nkey a\nbogus\ntones\n");
    ASSERT_EQ(replies.size(), 8u);
    EXPECT_EQ(replies[0], R"({"ok":true,"t":10,"ended":true,"exit":7})");
    EXPECT_EQ(replies[1], R"({"ok":true,"t":10,"mode":3,"progress":5,"ended":true,"exit":7})");
    EXPECT_EQ(replies[2], R"({"ok":true,"t":12,"ended":true,"exit":7})");
    EXPECT_EQ(replies[3], R"({"ok":false,"t":12,"error":"ended","ended":true,"exit":7})");
    EXPECT_EQ(replies[4], R"({"ok":false,"t":12,"error":"ended","ended":true,"exit":7})");
    EXPECT_EQ(replies[5], R"({"ok":true,"taken":1,"ended":true,"exit":7})");
    EXPECT_EQ(replies[6], R"({"ok":false,"error":"unknown command: bogus","ended":true,"exit":7})");
    EXPECT_EQ(replies[7], R"({"ok":true,"tones":[[2,440,1.5]],"ended":true,"exit":7})");
}

TEST(SimDriver, TonesReportsWhatWasQueuedSinceTheLastTones) {
    ScriptedRun run;
    const auto replies = run.drive("tones\nrun 2.5\ntones\ntones\n");
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(replies[0], R"({"ok":true,"tones":[]})");
    EXPECT_EQ(replies[2], R"({"ok":true,"tones":[[2,440,1.5]]})");
    EXPECT_EQ(replies[3], R"({"ok":true,"tones":[]})");
}

TEST(SimDriver, QuitOrTheEndOfInputStopsThePausedProgram) {
    for (const std::string commands : {"run 0.5\nquit\nstate\n", "run 0.5\n"}) {
        ScriptedRun run;
        const auto replies = run.drive(commands);
        EXPECT_EQ(replies.size(), 1u) << commands;
        EXPECT_EQ(run.progress, 0) << commands;
    }
}

TEST(SimDriver, BadCommandsAnswerAnErrorAndChangeNothing) {
    const std::vector<std::string> badLines = {
        "",          "bogus",        " state",      "STATE",         "state now", "text 1",
        "tones x",   "until-clear x", "quit now",   "until",         "until ",    "run",
        "run -1",    "run abc",      "run 1 2",     "run nan",       "run inf",   "run 86401",
        "run 1e400", "run 0x10",     "key",         "key   ",        "key 1 nope", "key é",
        "key ab",    "pixels",       "pixels ",     std::string("run \0 1", 7),
        std::string(100000, 'x'),
    };
    for (const auto& line : badLines) {
        ScriptedRun run;
        const auto replies = run.drive(line + "\nstate\n");
        ASSERT_EQ(replies.size(), 2u) << line;
        EXPECT_EQ(replies[0].rfind(R"({"ok":false,"error":")", 0), 0u) << line;
        EXPECT_EQ(replies[1], R"({"ok":true,"t":0,"mode":3,"progress":0})") << line;
        EXPECT_EQ(run.machine.keysWaiting(), 0u) << line;
    }
}

// The reply counts the keys the 15-key buffer took; one dropped key makes the command fail.
TEST(SimDriver, EveryKeyInALineIsTypedAndAFullBufferDropsTheRest) {
    struct Case {
        std::string commands;
        std::vector<std::string> replies;
    };
    const Case cases[] = {
        {"key 1 2 3 4 5 6 7 8 9 0 a b c d e\r\n", {R"({"ok":true,"taken":15})"}},
        {"key 1 2 3 4 5 6 7 8 9 0 a b c d e f g\r\n", {R"({"ok":false,"taken":15,"error":"keyboard buffer full"})"}},
        {"key 1 2 3 4 5 6 7 8 9 0\nkey a b c d e f\nkey g\n",
         {R"({"ok":true,"taken":10})", R"({"ok":false,"taken":5,"error":"keyboard buffer full"})",
          R"({"ok":false,"taken":0,"error":"keyboard buffer full"})"}},
    };
    for (const Case& c : cases) {
        ScriptedRun run;
        EXPECT_EQ(run.drive(c.commands), c.replies) << c.commands;
        EXPECT_EQ(run.machine.keysWaiting(), 15u) << c.commands;
        EXPECT_EQ(run.machine.takeKey(), "1") << c.commands;
    }
}

TEST(SimDriver, PixelsWritesTheFrameBufferAndRepliesItsSize) {
    ScriptedRun run;
    const std::string file = ::testing::TempDir() + "korval_driver_pixels.pbm";
    const auto replies = run.drive("pixels " + file + "\npixels /nonexistent/dir/x.pbm\n");
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0], R"({"ok":true,"width":16,"height":8})");
    EXPECT_EQ(replies[1], R"({"ok":false,"error":"cannot write /nonexistent/dir/x.pbm"})");
}

}  // namespace
}  // namespace korval
