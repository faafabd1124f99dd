/*
 * Checks how the desktop program's arguments become options, an outcome and an error text. Most
 * tests pass a list of arguments through one helper and look at both halves of what it returns:
 * the options filled in and the reading that says whether to run, show help or the version, or
 * report a mistake. The help test instead builds the command line around its own options and
 * searches the text it prints. The wording of errors is compared exactly, so changing a message
 * means changing it here too.
 */
#include "machines/desktop/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/command_line_reading.h"

namespace korval {
namespace {

using Outcome = CommandLineOutcome;

using Read = CommandLineRead<DesktopOptions>;

// Hands over desktopCommandLine itself, not a command line already built. The arguments start at
// the first option, with no program name before them.
Read readDesktop(const std::vector<std::string>& arguments) { return readCommandLine(desktopCommandLine, arguments); }

TEST(DesktopOptions, NoneNeededToPlay) {
    const Read read = readDesktop({});
    EXPECT_EQ(read.reading.outcome, Outcome::run);
    EXPECT_EQ(read.options.graphics, DisplayMode::graphics720x348);
    // The name is a C string: EXPECT_EQ would compare pointers, not letters.
    EXPECT_STREQ(read.options.phosphor.name, "white");
    EXPECT_FALSE(read.options.fullScreen);
    EXPECT_FALSE(read.options.mute);
    EXPECT_EQ(read.options.recordFile, "");
    EXPECT_EQ(read.options.replayFile, "");
}

TEST(DesktopOptions, ReadsEveryOption) {
    // Mixes both ways to give a value, as the next argument or after "=". The space in "new
    // game.txt" stays, since each element is one whole argument.
    const Read read = readDesktop({"--screen", "640x200", "--phosphor=amber", "--fullscreen", "--mute", "--record",
                                   "new game.txt", "--replay=old.txt"});
    EXPECT_EQ(read.reading.outcome, Outcome::run);
    EXPECT_EQ(read.options.graphics, DisplayMode::graphics640x200);
    EXPECT_STREQ(read.options.phosphor.name, "amber");
    EXPECT_TRUE(read.options.fullScreen);
    EXPECT_TRUE(read.options.mute);
    EXPECT_EQ(read.options.recordFile, "new game.txt");
    EXPECT_EQ(read.options.replayFile, "old.txt");

    // "none" leaves the optional mode empty, unlike giving no option at all, which yields 720x348.
    EXPECT_EQ(readDesktop({"--screen=none"}).options.graphics, std::nullopt);
    EXPECT_STREQ(readDesktop({"--phosphor", "green"}).options.phosphor.name, "green");
    EXPECT_EQ(readDesktop({"--help"}).reading.outcome, Outcome::showHelp);
    EXPECT_EQ(readDesktop({"-h"}).reading.outcome, Outcome::showHelp);
    EXPECT_EQ(readDesktop({"--version"}).reading.outcome, Outcome::showVersion);
}

TEST(DesktopOptions, NamesWhatItCannotRead) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // In the last case the newline, byte 10, must come back as the four characters \x0a, so the
    // message stays on one line.
    const Case cases[] = {
        {{"--colour"}, "unknown option '--colour'"},
        {{"fullscreen"}, "unexpected argument 'fullscreen'"},
        {{"--screen", "800x600"}, "option '--screen' takes 720x348, 640x200 or none, not '800x600'"},
        {{"--phosphor=blue"}, "option '--phosphor' takes white, green or amber, not 'blue'"},
        {{"--phosphor"}, "option '--phosphor' needs a value"},
        {{"--mute=yes"}, "option '--mute' takes no value"},
        {{"--replay"}, "option '--replay' needs a value"},
        {{"--record", "game\ntxt"}, "option '--record' takes the name of a file, not 'game\\x0atxt'"},
    };
    for (const Case& c : cases) {
        const Read read = readDesktop(c.arguments);
        EXPECT_EQ(read.reading.outcome, Outcome::wrong) << c.error;
        EXPECT_EQ(read.reading.error, c.error);
    }
}

TEST(DesktopOptions, HelpListsEveryOption) {
    DesktopOptions options;
    const CommandLine commandLine = desktopCommandLine(options);
    // Each text is searched for on its own, so order and layout are free, but a new option is
    // checked only once it is added here.
    for (const char* option :
         {"--screen 720x348|640x200|none", "--phosphor white|green|amber", "--fullscreen", "--mute", "--record FILE",
          "--replay FILE", "--version", "--help, -h", "A gamepad plays too"}) {
        EXPECT_NE(commandLine.help().find(option), std::string::npos) << option;
    }
    // KORVAL_VERSION has to be a string literal, as it is joined to its neighbours at compile
    // time.
    EXPECT_EQ(commandLine.version(), "korval " KORVAL_VERSION "\n");
}

}  // namespace
}  // namespace korval
