#include "machines/desktop/options.h"

#include <gtest/gtest.h>

namespace korval {
namespace {

using Action = ParsedOptions::Action;

TEST(DesktopOptions, NoneNeededToPlay) {
    const ParsedOptions parsed = parseOptions({});
    EXPECT_EQ(parsed.action, Action::play);
    EXPECT_EQ(parsed.options.graphics, DisplayMode::graphics720x348);
    EXPECT_EQ(parsed.options.phosphor, Phosphor::white);
    EXPECT_FALSE(parsed.options.fullScreen);
    EXPECT_FALSE(parsed.options.mute);
}

TEST(DesktopOptions, ReadsEveryOption) {
    const ParsedOptions parsed =
        parseOptions({"--screen", "640x200", "--phosphor=amber", "--fullscreen", "--mute"});
    EXPECT_EQ(parsed.action, Action::play);
    EXPECT_EQ(parsed.options.graphics, DisplayMode::graphics640x200);
    EXPECT_EQ(parsed.options.phosphor, Phosphor::amber);
    EXPECT_TRUE(parsed.options.fullScreen);
    EXPECT_TRUE(parsed.options.mute);

    EXPECT_EQ(parseOptions({"--screen=none"}).options.graphics, std::nullopt);
    EXPECT_EQ(parseOptions({"--phosphor", "green"}).options.phosphor, Phosphor::green);
    EXPECT_EQ(parseOptions({"--help"}).action, Action::showHelp);
    EXPECT_EQ(parseOptions({"-h"}).action, Action::showHelp);
    EXPECT_EQ(parseOptions({"--version"}).action, Action::showVersion);
}

TEST(DesktopOptions, NamesWhatItCannotRead) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const Case cases[] = {
        {{"--colour"}, "unknown option '--colour'"},
        {{"fullscreen"}, "unknown option 'fullscreen'"},
        {{"--screen", "800x600"}, "unknown value '800x600' for option '--screen'"},
        {{"--phosphor=blue"}, "unknown value 'blue' for option '--phosphor'"},
        {{"--phosphor"}, "option '--phosphor' needs a value"},
        {{"--mute=yes"}, "option '--mute' takes no value"},
    };
    for (const Case& c : cases) {
        const ParsedOptions parsed = parseOptions(c.arguments);
        EXPECT_EQ(parsed.action, Action::fail) << c.error;
        EXPECT_EQ(parsed.error, c.error);
    }
}

TEST(DesktopOptions, UsageListsEveryOption) {
    for (const char* option : {"--screen", "--phosphor", "--fullscreen", "--mute", "--version", "--help"}) {
        EXPECT_NE(usageText().find(option), std::string::npos) << option;
    }
    EXPECT_EQ(versionText(), "korval " KORVAL_VERSION "\n");
}

}  // namespace
}  // namespace korval
