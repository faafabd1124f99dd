// The command lines of korval, korval-sim and korval-soak as built, each started as a user
// would start it from a shell.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/built_programs.h"

namespace korval {
namespace {

// Runs a program of the build with the arguments, its standard output into a file of the test's or
// to `output`, and no input.
ProgramRun run(const std::string& program, const std::string& arguments, const std::string& output = "") {
    return runBuiltProgram(program, arguments, "", {"/dev/null", output});
}

constexpr int wrongUsage = 2;
constexpr int unwritableAnswer = 7;

// Per program: the help and the version; options with their values after a space and after an
// equals sign, taken (so --version answers); an unknown option, a value the option does not
// take, a number past its range; and the help and the version on a full disk.
TEST(ProgramCommandLines, EveryProgramKeepsTheSameRules) {
    struct Case {
        const char* program;
        std::string arguments;
        int status;
        std::string out;  // for the help, how it begins
        std::string errors;
        std::string output = "";
    };
    const std::string version = " " KORVAL_VERSION "\n";
    const std::string seeHelp = " --help lists the options)\n";
    const std::string fullDisk = " to standard output: No space left on device\n";
    const Case cases[] = {
        {"korval", "--help", 0, "Usage: korval [options]\n\n  --screen ", ""},
        {"korval", "-h", 0, "Usage: korval [options]\n\n  --screen ", ""},
        {"korval", "--version", 0, "korval" + version, ""},
        {"korval", "--screen 640x200 --phosphor amber --fullscreen --mute --version", 0, "korval" + version, ""},
        {"korval", "--screen=none --phosphor=green --version", 0, "korval" + version, ""},
        {"korval", "--no-such-option", wrongUsage, "", "korval: unknown option '--no-such-option' (korval" + seeHelp},
        {"korval", "--phosphor blue", wrongUsage, "",
         "korval: option '--phosphor' takes white, green or amber, not 'blue' (korval" + seeHelp},
        {"korval", "--screen=800x600 --version", wrongUsage, "",
         "korval: option '--screen' takes 720x348, 640x200 or none, not '800x600' (korval" + seeHelp},
        {"korval", "--help", unwritableAnswer, "", "korval: cannot write the help" + fullDisk, "/dev/full"},
        {"korval", "--version", unwritableAnswer, "", "korval: cannot write the version" + fullDisk, "/dev/full"},

        {"korval-sim", "--help", 0, "Usage: korval-sim [options]\n\n  --screen ", ""},
        {"korval-sim", "-h", 0, "Usage: korval-sim [options]\n\n  --screen ", ""},
        {"korval-sim", "--version", 0, "korval-sim" + version, ""},
        {"korval-sim", "--screen 640x200 --clock 0 --poll-us 1 --version", 0, "korval-sim" + version, ""},
        {"korval-sim", "--screen=none --clock=86399.5 --poll-us=1000000 --version", 0, "korval-sim" + version, ""},
        {"korval-sim", "--no-such-option", wrongUsage, "",
         "korval-sim: unknown option '--no-such-option' (korval-sim" + seeHelp},
        {"korval-sim", "--clock soon", wrongUsage, "",
         "korval-sim: option '--clock' takes seconds from 0 to below 86400, not 'soon' (korval-sim" + seeHelp},
        {"korval-sim", "--poll-us=1000001", wrongUsage, "",
         "korval-sim: option '--poll-us' takes a whole number from 1 to 1000000, not '1000001' (korval-sim" + seeHelp},
        {"korval-sim", "--help", unwritableAnswer, "", "korval-sim: cannot write the help" + fullDisk, "/dev/full"},
        {"korval-sim", "--version", unwritableAnswer, "", "korval-sim: cannot write the version" + fullDisk,
         "/dev/full"},

        {"korval-soak", "--help", 0, "Usage: korval-soak [options]\n\n  --games ", ""},
        {"korval-soak", "-h", 0, "Usage: korval-soak [options]\n\n  --games ", ""},
        {"korval-soak", "--version", 0, "korval-soak" + version, ""},
        {"korval-soak", "--games 0 --run-seed 7 --heap-games 0 --version", 0, "korval-soak" + version, ""},
        {"korval-soak", "--seed=18446744073709551615 --session-games=2147483647 --version", 0, "korval-soak" + version,
         ""},
        {"korval-soak", "--no-such-option", wrongUsage, "",
         "korval-soak: unknown option '--no-such-option' (korval-soak" + seeHelp},
        {"korval-soak", "--games many", wrongUsage, "",
         "korval-soak: option '--games' takes a whole number from 0 to 18446744073709551615, not 'many' (korval-soak" +
             seeHelp},
        {"korval-soak", "--heap-games=2147483648", wrongUsage, "",
         "korval-soak: option '--heap-games' takes a whole number from 0 to 2147483647, not '2147483648' (korval-soak" +
             seeHelp},
        {"korval-soak", "--help", unwritableAnswer, "", "korval-soak: cannot write the help" + fullDisk, "/dev/full"},
        {"korval-soak", "--version", unwritableAnswer, "", "korval-soak: cannot write the version" + fullDisk,
         "/dev/full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.arguments + (c.output.empty() ? "" : " >" + c.output));
        const ProgramRun ending = run(c.program, c.arguments, c.output);
        EXPECT_EQ(ending.status, c.status);
        if (c.out.starts_with("Usage: ")) {
            EXPECT_TRUE(ending.out.starts_with(c.out)) << ending.out;
        } else {
            EXPECT_EQ(ending.out, c.out);
        }
        EXPECT_EQ(ending.errors, c.errors);
    }
}

// What a program writes on standard output and cannot (a full disk, output closed, a pipe whose
// reader has gone) is said on standard error with the reason, and ends it with a status of its own.
TEST(ProgramCommandLines, EveryProgramSaysWhenItsOutputIsLost) {
    struct Case {
        const char* program;
        std::string arguments;
        std::string input;
        Redirection redirection;
        int status;
        std::string errors;
    };
    const std::string fullDisk = " to standard output: No space left on device\n";
    const std::string closed = " to standard output: Bad file descriptor\n";
    const std::string readerGone = " to standard output: Broken pipe\n";
    const Redirection full{"", "/dev/full"};
    const Redirection gone{"", "", Redirection::Output::readerGone};
    const Redirection none{"", "", Redirection::Output::closed};
    constexpr int lostReport = 3;
    const Case cases[] = {
        {"korval-soak", "--games 3", "", full, lostReport, "korval-soak: cannot write the report" + fullDisk},
        {"korval-soak", "--games 3", "", none, lostReport, "korval-soak: cannot write the report" + closed},
        {"korval-soak", "--games 3", "", gone, lostReport, "korval-soak: cannot write the report" + readerGone},
        {"korval-sim", "", "state\n", gone, lostReport, "korval-sim: cannot write a reply" + readerGone},
        // The text screen a program without a graphics mode leaves.
        {"korval", "--screen none --mute", "", full, unwritableAnswer,
         "korval: cannot write the text screen" + fullDisk},
        {"korval", "--screen none --mute", "", gone, unwritableAnswer,
         "korval: cannot write the text screen" + readerGone},
    };
    // korval's window, in memory.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.arguments + " (" +
                     std::to_string(static_cast<int>(c.redirection.kind)) + ")");
        const ProgramRun ending = runBuiltProgram(c.program, c.arguments, c.input, c.redirection);
        EXPECT_EQ(ending.status, c.status);
        EXPECT_EQ(ending.errors, c.errors);
    }
    for (const char* program : {"korval", "korval-sim", "korval-soak"}) {
        for (const char* answer : {"help", "version"}) {
            SCOPED_TRACE(std::string(program) + " --" + answer + " | gone");
            const ProgramRun ending = runBuiltProgram(program, std::string("--") + answer, "", gone);
            EXPECT_EQ(ending.status, unwritableAnswer);
            EXPECT_EQ(ending.errors, std::string(program) + ": cannot write the " + answer + readerGone);
        }
    }
    unsetenv("SDL_VIDEODRIVER");
}

TEST(ProgramCommandLines, TheShortHelpIsTheHelp) {
    for (const char* program : {"korval", "korval-sim", "korval-soak"}) {
        EXPECT_EQ(run(program, "-h").out, run(program, "--help").out) << program;
    }
}

}  // namespace
}  // namespace korval
