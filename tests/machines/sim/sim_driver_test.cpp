#include "machines/sim/sim_driver.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pc_keys.h"
#include "services/services.h"

namespace korval {
namespace {

// A stand-in program with a known course on the simulated machine's PC: 1 s of work, a text
// written at row 2 column 5, 1 s, a tone, a clear, 1 s, then its end with status 7. `progress`
// counts its steps.
class ScriptedRun {
public:
    explicit ScriptedRun(std::int64_t pollMicroseconds = 100)
        : machine(SimSettings{.pollMicroseconds = pollMicroseconds}), services(machine.pc()) {
        // Set before any command is read, so the state replies of these tests show mode 3 from
        // time 0 on.
        services.screen.setDisplayMode(DisplayMode::graphics720x348);
    }

    // Feeds the commands and returns the reply lines.
    std::vector<std::string> drive(const std::string& commands) {
        std::istringstream in(commands);
        std::ostringstream out;
        // The first function's text is put into the reply to state as it stands, after the mode;
        // the second gives the driver the display.
        SimDriver driver(
            machine, in, out, [this] { return "\"progress\":" + std::to_string(progress); },
            [this]() -> const DisplaySurface& { return services.screen.display(); });
        // The screen is given a pointer to a driver that lives only as long as this call, so it is
        // taken back before the driver goes.
        services.screen.watch(&driver);
        ending = driver.run([this] { return script(); });
        services.screen.watch(nullptr);
        std::vector<std::string> lines;
        std::istringstream replies(out.str());
        for (std::string line; std::getline(replies, line);) lines.push_back(line);
        return lines;
    }
    std::string readKey() { return services.keyboard.readKey(); }

    // Must stay declared before services, which is built on machine.pc(): members are constructed
    // in this order and destroyed in reverse.
    SimMachine machine;
    Services services;
    int progress = 0;
    SimEnding ending;

private:
    int script() {
        services.clock.spendTime(1);
        ++progress;
        services.screen.writeAt(2, 5, "Hallo wereld");
        ++progress;
        services.clock.spendTime(1);
        services.tones.playTone(440, 1.5);
        ++progress;
        services.screen.clearScreen();
        ++progress;
        services.clock.spendTime(1);
        ++progress;
        return 7;
    }
};

TEST(SimDriver, TheProgramIsPausedBetweenCommandsAndRunsOnlyInsideRun) {
    ScriptedRun run;
    // The two runs add up to exactly 1 s, which leaves the script still inside its first
    // spendTime, hence progress 0. The script reads no keys, so both typed ones are still there to
    // be read afterwards.
    const auto replies = run.drive("state\nkey 1 esc\nrun 0.5\nstate\nrun 0.5\nstate\n");
    ASSERT_EQ(replies.size(), 6u);
    EXPECT_EQ(replies[0], R"({"ok":true,"t":0,"mode":3,"progress":0})");
    EXPECT_EQ(replies[1], R"({"ok":true,"taken":2})");
    EXPECT_EQ(replies[2], R"({"ok":true,"t":0.5})");
    EXPECT_EQ(replies[3], R"({"ok":true,"t":0.5,"mode":3,"progress":0})");
    EXPECT_EQ(replies[4], R"({"ok":true,"t":1})");
    EXPECT_EQ(replies[5], R"({"ok":true,"t":1,"mode":3,"progress":0})");
    EXPECT_EQ(run.readKey(), "1");
    EXPECT_EQ(run.readKey(), plainKey(escapeCharacter));
}

TEST(SimDriver, UntilPausesRightAfterTheWriteThatHoldsTheText) {
    ScriptedRun run;
    // Part of a text is enough to match; the reply gives the whole text written and where it
    // starts. Progress 1 shows that the script has not gone past the write.
    const auto replies = run.drive("until lo wer\nstate\ntext\n");
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0], R"({"ok":true,"t":1,"row":2,"col":5,"text":"Hallo wereld"})");
    EXPECT_EQ(replies[1], R"({"ok":true,"t":1,"mode":3,"progress":1})");
    // The quote opens the row's string, so exactly four blanks stand before the text: column 5
    // counts from 1.
    EXPECT_NE(replies[2].find(R"(,"    Hallo wereld    )"), std::string::npos);
}

TEST(SimDriver, UntilClearPausesBeforeTheClearSoTheOldScreenCanBeRead) {
    ScriptedRun run;
    // Progress 3 is the step just before the clear. The short run then lets the clear happen, and
    // the second text no longer holds the words.
    const auto replies = run.drive("until-clear\nstate\ntext\nrun 0.1\ntext\n");
    ASSERT_EQ(replies.size(), 5u);
    EXPECT_EQ(replies[0], R"({"ok":true,"t":2})");
    EXPECT_EQ(replies[1], R"({"ok":true,"t":2,"mode":3,"progress":3})");
    EXPECT_NE(replies[2].find("Hallo wereld"), std::string::npos);
    EXPECT_EQ(replies[4].find("Hallo wereld"), std::string::npos);
}

TEST(SimDriver, AWaitThatTheProgramsEndCutsShortSaysEnded) {
    ScriptedRun run;
    // The script never writes this text, so the wait lasts until the script ends at 3 s, well
    // before the 600 s at which a wait gives up.
    const auto replies = run.drive("until nergens\n");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], R"({"ok":false,"t":3,"error":"ended","ended":true,"exit":7})");
}

TEST(SimDriver, AWaitWithoutAMatchTimesOut) {
    ScriptedRun run;
    auto longRun = [&run] {
        std::istringstream in("until nergens\nuntil-clear\nstate\n");
        std::ostringstream out;
        SimDriver driver(
            run.machine, in, out, [] { return std::string("\"x\":0"); },
            [&run]() -> const DisplaySurface& { return run.services.screen.display(); });
        // No key ever comes, so this program has no end of its own and each wait runs its full 600
        // s, the second from 600 to 1200. The return is never reached; it gives the function its
        // int result.
        driver.run([&run] {
            for (;;) run.readKey();
            return 0;
        });
        return out.str();
    };
    EXPECT_EQ(longRun(),
              "{\"ok\":false,\"t\":600,\"error\":\"timeout\"}\n"
              "{\"ok\":false,\"t\":1200,\"error\":\"timeout\"}\n"
              "{\"ok\":true,\"t\":1200,\"mode\":3,\"x\":0}\n");
}

TEST(SimDriver, AfterTheEndEveryReplySaysSoWithTheExitStatus) {
    ScriptedRun run;
    // The script ends at 3 s, yet the clock goes on to 10 and then 12 as the runs ask. The waits
    // fail at once, with the time still 12, while keys are still taken and the tone from time 2 is
    // still reported.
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
    // Each tones command empties the list it reports. The tone's first number is the time it was
    // queued, 2, and not the time of the command, 2.5.
    const auto replies = run.drive("tones\nrun 2.5\ntones\ntones\n");
    ASSERT_EQ(replies.size(), 4u);
    EXPECT_EQ(replies[0], R"({"ok":true,"tones":[]})");
    EXPECT_EQ(replies[2], R"({"ok":true,"tones":[[2,440,1.5]]})");
    EXPECT_EQ(replies[3], R"({"ok":true,"tones":[]})");
}

TEST(SimDriver, QuitOrTheEndOfInputStopsThePausedProgram) {
    // Quit gives no reply and the state after it is not answered, so both inputs leave just the
    // reply to run. Progress 0 shows that the script was not let run on to its end.
    for (const std::string commands : {"run 0.5\nquit\nstate\n", "run 0.5\n"}) {
        ScriptedRun run;
        const auto replies = run.drive(commands);
        EXPECT_EQ(replies.size(), 1u) << commands;
        EXPECT_EQ(run.progress, 0) << commands;
    }
}

TEST(SimDriver, BadCommandsAnswerAnErrorAndChangeNothing) {
    const std::vector<std::string> badLines = {
        "",
        "bogus",
        " state",
        "STATE",
        "state now",
        "text 1",
        "tones x",
        "until-clear x",
        "quit now",
        "until",
        "until ",
        "run",
        "run -1",
        "run abc",
        "run 1 2",
        "run nan",
        "run inf",
        "run 86401",
        "run 1e400",
        "run 0x10",
        "key",
        "key   ",
        "key 1 nope",
        "key é",
        "key ab",
        "press",
        "press right up",
        "press nope",
        "release",
        "release é",
        "hold",
        "hold right",
        "hold right -1",
        "hold right x",
        "hold right 86401",
        "hold right 1 2",
        "hold 1 right",
        "hold nope 1",
        "pause now",
        "pause 1",
        "pixels",
        "pixels ",
        std::string("run \0 1", 7),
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
    // The third case fills the buffer over several lines: 10 keys, then 5 of the 6, then none. The
    // lines ending in "\r\n" show that the carriage return does not count as a key.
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
        // The first key is still in front, so a full buffer drops the new keys and not the oldest.
        EXPECT_EQ(run.readKey(), "1") << c.commands;
    }
}

// A key pressed goes into the buffer at once and repeats the PC's way, half a second later and
// then 10.9 times a second, until it is released or another key is pressed; a hold releases it
// its seconds later.
TEST(SimDriver, KeysPressedHeldAndReleasedRepeatAsThePcRepeatsThem) {
    struct Case {
        std::string commands;
        std::vector<std::string> keys;
    };
    const std::string right = extendedKey(scanCode::right);
    const std::string up = extendedKey(scanCode::up);
    const Case cases[] = {
        {"press right\nrun 1.2\nrelease right\nrun 1\n", std::vector<std::string>(9, right)},
        {"press RIGHT\nrun 0.3\nrelease right\nrun 1\n", {right}},
        {"hold right 0\nrun 1\n", {right}},
        {"hold right 0.6\nrun 2\n", {right, right, right}},
        {"hold right 0.6\nrun 0.3\nrelease right\nrun 2\n", {right}},
        {"press right\nrun 3\n", std::vector<std::string>(15, right)},
        {"press right\nrun 0.55\npress up\nrun 0.2\nrelease up\nrun 1\n", {right, right, up}},
        {"hold 1 0.6\nkey a\nrun 1\n", {"1", "a", "1", "1"}},
    };
    for (const Case& c : cases) {
        ScriptedRun run;
        const auto replies = run.drive(c.commands);
        for (const auto& reply : replies) EXPECT_EQ(reply.rfind(R"({"ok":true)", 0), 0u) << c.commands << reply;
        std::vector<std::string> keys;
        for (std::string key = run.readKey(); !key.empty(); key = run.readKey()) keys.push_back(key);
        EXPECT_EQ(keys, c.keys) << c.commands;
    }
}

// Pause holds the program from its next look: its work stands still however long the run, which
// without the hold would have seen it end. The next key ends the hold and reaches no program; the
// key after it does, and the program goes on to its end.
TEST(SimDriver, PauseHoldsTheProgramUntilTheNextKeyWhichReachesNoProgram) {
    ScriptedRun run;
    const auto replies = run.drive("run 0.5\npause\nrun 5\nstate\nkey a\nkey b\nrun 3\n");
    const std::vector<std::string> expected = {
        R"({"ok":true,"t":0.5})",
        R"({"ok":true})",
        R"({"ok":true,"t":5.5})",
        R"({"ok":true,"t":5.5,"mode":3,"progress":0})",
        R"({"ok":true,"taken":1})",
        R"({"ok":true,"taken":1})",
        R"({"ok":true,"t":8.5,"ended":true,"exit":7})",
    };
    EXPECT_EQ(replies, expected);
    EXPECT_EQ(run.readKey(), "b");
    EXPECT_EQ(run.machine.keysWaiting(), 0u);
}

// A folder of its own under the tests' temporary folder, emptied first.
class PictureFolder {
public:
    explicit PictureFolder(const std::string& name) : path_(std::filesystem::path(::testing::TempDir()) / name) {
        // Pictures left by an earlier run would otherwise turn up in files().
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    std::string operator/(const std::string& file) const { return (path_ / file).string(); }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order; sorting lets the tests compare whole
        // lists.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

// Gives an empty string when the file cannot be opened, so a missing picture fails the comparison
// of its contents.
std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The reply gives the size of the picture written: the frame buffer's for a PBM file, the
// desktop's 960x720 for a PNG one. Blanks around the name are not part of it.
TEST(SimDriver, PixelsWritesThePictureAndRepliesItsSize) {
    const PictureFolder folder("korval_driver_pixels");
    ScriptedRun run;
    const auto replies = run.drive("pixels " + folder / "frame.pbm" + "\npixels \t " + folder / "shown.png" + " \t\n" +
                                   "pixels /nonexistent/dir/x.pbm\n");
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0], R"({"ok":true,"width":720,"height":348})");
    EXPECT_EQ(replies[1], R"({"ok":true,"width":960,"height":720})");
    EXPECT_EQ(replies[2], R"({"ok":false,"error":"cannot write /nonexistent/dir/x.pbm: No such file or directory"})");
    EXPECT_EQ(folder.files(), (std::vector<std::string>{"frame.pbm", "shown.png"}));
    EXPECT_EQ(contentsOf(folder / "frame.pbm").substr(0, 11), "P4\n720 348\n");
    EXPECT_EQ(contentsOf(folder / "shown.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

// A name with a control character in it is refused, and nothing is written under any part of it.
TEST(SimDriver, PixelsRefusesANameWithAControlCharacter) {
    const PictureFolder folder("korval_driver_control");
    for (const char control : {'\0', '\t', '\x1b', '\x7f', '\x01'}) {
        ScriptedRun run;
        // Built from a count and a character so that the zero character stays in the name; as a C
        // string it would be lost.
        const std::string line = "pixels " + folder / "a" + std::string(1, control) + "b.png";
        const auto replies = run.drive(line + "\n");
        ASSERT_EQ(replies.size(), 1u) << static_cast<int>(control);
        EXPECT_EQ(replies[0], R"({"ok":false,"error":"a file name of pixels holds no control characters"})")
            << static_cast<int>(control);
    }
    EXPECT_TRUE(folder.files().empty());
}

// On a full disk (here a limit on the size of the files this process writes) the write fails as
// a whole: the old picture stays as it was and no part of the new one is left beside it.
TEST(SimDriver, PixelsOntoAFullDiskLeavesNoCutOffFile) {
    const PictureFolder folder("korval_driver_full");
    std::ofstream(folder / "old.pbm") << "the old picture";
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit small{4096, limit.rlim_max};
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ScriptedRun run;
    const auto replies = run.drive("pixels " + folder / "old.pbm" + "\npixels " + folder / "new.png\n");
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldSignal);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0], R"({"ok":false,"error":"cannot write )" + folder / "old.pbm" + R"(: File too large"})");
    EXPECT_EQ(replies[1].rfind(R"({"ok":)", 0), 0u);
    EXPECT_EQ(contentsOf(folder / "old.pbm"), "the old picture");
    // The PNG is small enough to be written; either way it is whole or not there.
    const std::vector<std::string> files = folder.files();
    EXPECT_TRUE(files == (std::vector<std::string>{"new.png", "old.pbm"}) ||
                files == std::vector<std::string>{"old.pbm"});
}

// Takes the first line written and fails every write after it, as a full disk does.
class FullAfterOneLine final : public std::streambuf {
protected:
    // The buffer has no room of its own, so every character written comes through here. The first
    // newline is still taken; the next character gets eof, which puts the stream in a failed
    // state.
    int_type overflow(int_type c) override {
        if (full_) return traits_type::eof();
        full_ = c == '\n';
        return c;
    }

private:
    bool full_ = false;
};

// Gives one line and then fails as a read of a folder does.
class UnreadableAfterOneLine final : public std::streambuf {
public:
    explicit UnreadableAfterOneLine(std::string line) : line_(std::move(line)) {
        setg(line_.data(), line_.data(), line_.data() + line_.size());
    }

protected:
    // Called once the one line is used up. The stream catches the exception and sets its bad bit,
    // which tells a failed read from a plain end of input.
    int_type underflow() override { throw std::ios_base::failure("unreadable"); }

private:
    std::string line_;
};

// A failed write of a reply or read of a command stops the driver and the program at once, and
// the driver says which it was.
TEST(SimDriver, AFailedReadOrWriteStopsEverything) {
    struct Case {
        const char* what;
        SimEnding::Kind kind;
        double stoppedAt;
    };
    for (const Case c :
         {Case{"write", SimEnding::Kind::unwritableReply, 1.5}, Case{"read", SimEnding::Kind::unreadableCommands, 1}}) {
        ScriptedRun run;
        FullAfterOneLine full;
        std::ostringstream written;
        std::ostream out(c.kind == SimEnding::Kind::unwritableReply ? static_cast<std::streambuf*>(&full)
                                                                    : written.rdbuf());
        std::istringstream commands("state\nrun 1.5\nstate\n");
        UnreadableAfterOneLine unreadable("run 1\n");
        std::istream in(c.kind == SimEnding::Kind::unreadableCommands ? static_cast<std::streambuf*>(&unreadable)
                                                                      : commands.rdbuf());
        SimDriver driver(
            run.machine, in, out, [] { return std::string("\"x\":0"); },
            [&run]() -> const DisplaySurface& { return run.services.screen.display(); });
        int steps = 0;
        const SimEnding ending = driver.run([&] {
            ++steps;
            run.services.clock.spendTime(5);
            ++steps;
            return 0;
        });
        EXPECT_EQ(ending.kind, c.kind) << c.what;
        EXPECT_EQ(steps, 1) << c.what;
        EXPECT_EQ(run.machine.elapsedSeconds(), c.stoppedAt) << c.what;
    }
}

}  // namespace
}  // namespace korval
