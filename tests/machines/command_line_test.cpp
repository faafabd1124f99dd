// The rules every program's command line keeps, on a small command line of its own.
#include "machines/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace korval {
namespace {

using Outcome = CommandLineOutcome;

// What the small command line writes its readings into. The starting values matter to the tests: a
// case that leaves an option alone expects red, 5 and false, and so does every refused line.
struct ToolOptions {
    std::string colour = "red";
    int level = 5;
    bool quiet = false;
};

// Ties each option to a field of the given struct, so a reading shows its values there and not in
// what it returns. The struct has to outlive the command line. --help and --version are not added
// here, yet they are read and listed all the same.
CommandLine toolCommandLine(ToolOptions& options) {
    CommandLine commandLine("tool", "[options]", "The tool does nothing.\n");
    // The order of the words is the order shown to the user: "red|green|amber" in the help, "red,
    // green or amber" in a refusal.
    commandLine.addOption("--colour",
                          oneOf<std::string>({{"red", "red"}, {"green", "green"}, {"amber", "amber"}}, options.colour),
                          "the colour");
    // Both bounds belong to the range: 9 is taken, 0 and 10 are refused. The line break in the
    // description is there to test how the help sets a second line.
    commandLine.addOption("--level", wholeNumber("N", 1, 9, options.level), "the level,\nfrom 1 to 9");
    // A switch sets its field to true and does not flip it, so giving it twice still leaves true.
    commandLine.addSwitch("--quiet", "no sound", options.quiet);
    return commandLine;
}

TEST(CommandLine, ReadsValuesAfterASpaceOrAnEqualsSign) {
    // The last three fields give the whole state after the reading, so an option that the line
    // does not name is checked too.
    struct Case {
        std::vector<std::string> arguments;
        Outcome outcome;
        std::string colour;
        int level;
        bool quiet;
    };
    // Help wins over version even when it comes second, and neither discards the values read:
    // "--level=3 --version" still leaves level at 3.
    const Case cases[] = {
        {{}, Outcome::run, "red", 5, false},
        {{"--level", "3"}, Outcome::run, "red", 3, false},
        {{"--level=3"}, Outcome::run, "red", 3, false},
        {{"--colour=amber", "--quiet", "--level", "9"}, Outcome::run, "amber", 9, true},
        {{"--quiet", "--quiet"}, Outcome::run, "red", 5, true},
        // The last of an option given twice counts.
        {{"--level", "2", "--level=7"}, Outcome::run, "red", 7, false},
        {{"--help"}, Outcome::showHelp, "red", 5, false},
        {{"-h"}, Outcome::showHelp, "red", 5, false},
        {{"--version"}, Outcome::showVersion, "red", 5, false},
        {{"--version", "--help"}, Outcome::showHelp, "red", 5, false},
        {{"--level=3", "--version"}, Outcome::showVersion, "red", 3, false},
    };
    for (const Case& c : cases) {
        // New options for each case, or a value from one line would pass for a default in the
        // next.
        ToolOptions options;
        const CommandLineReading reading = toolCommandLine(options).read(c.arguments);
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        EXPECT_EQ(reading.outcome, c.outcome) << reading.error;
        EXPECT_EQ(reading.error, "");
        EXPECT_EQ(options.colour, c.colour);
        EXPECT_EQ(options.level, c.level);
        EXPECT_EQ(options.quiet, c.quiet);
    }
}

// Each fault in one line that names the argument, whatever else the line asks for; a value
// refused leaves the option as it was.
TEST(CommandLine, NamesWhatItCannotRead) {
    // No expected values here: whatever the line, the options have to keep their defaults.
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // A word such as "--quiet" is not taken as the value of "--level", which then lacks one, but
    // "-1" is taken and refused for its range. A number too long for any integer type gets the
    // same refusal as 10. A fault also outweighs --help and --version, whichever comes first.
    const Case cases[] = {
        {{"--loud"}, "unknown option '--loud'"},
        {{"--loud=3"}, "unknown option '--loud'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--Quiet"}, "unknown option '--Quiet'"},
        {{"--qui"}, "unknown option '--qui'"},
        {{"3"}, "unexpected argument '3'"},
        {{"-"}, "unexpected argument '-'"},
        {{"--quiet", "now"}, "unexpected argument 'now'"},
        // After "--" every word is an argument, and the word is named rather than the "--".
        {{"--", "--help"}, "unexpected argument '--help'"},
        {{"--quiet", "--", "now"}, "unexpected argument 'now'"},
        {{"--level"}, "option '--level' needs a value"},
        {{"--level="}, "option '--level' needs a value"},
        {{"--level", "--quiet"}, "option '--level' needs a value"},
        {{"--quiet=yes"}, "option '--quiet' takes no value"},
        {{"--help=1"}, "option '--help' takes no value"},
        {{"--colour", "blue"}, "option '--colour' takes red, green or amber, not 'blue'"},
        {{"--colour=Red"}, "option '--colour' takes red, green or amber, not 'Red'"},
        {{"--level", "10"}, "option '--level' takes a whole number from 1 to 9, not '10'"},
        {{"--level", "0"}, "option '--level' takes a whole number from 1 to 9, not '0'"},
        {{"--level", "-1"}, "option '--level' takes a whole number from 1 to 9, not '-1'"},
        {{"--level", "+3"}, "option '--level' takes a whole number from 1 to 9, not '+3'"},
        {{"--level", " 3"}, "option '--level' takes a whole number from 1 to 9, not ' 3'"},
        {{"--level", "3.0"}, "option '--level' takes a whole number from 1 to 9, not '3.0'"},
        {{"--level", "0x3"}, "option '--level' takes a whole number from 1 to 9, not '0x3'"},
        {{"--level", "99999999999999999999"},
         "option '--level' takes a whole number from 1 to 9, not '99999999999999999999'"},
        // Every value given is read, not only the last.
        {{"--level", "x", "--level", "3"}, "option '--level' takes a whole number from 1 to 9, not 'x'"},
        // What would break the line is written out.
        {{"--colour", "a\nb\x1b"}, "option '--colour' takes red, green or amber, not 'a\\x0ab\\x1b'"},
        {{"--help", "--loud"}, "unknown option '--loud'"},
        {{"--loud", "--help"}, "unknown option '--loud'"},
        {{"--version", "--level=10"}, "option '--level' takes a whole number from 1 to 9, not '10'"},
    };
    for (const Case& c : cases) {
        ToolOptions options;
        const CommandLineReading reading = toolCommandLine(options).read(c.arguments);
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        EXPECT_EQ(reading.outcome, Outcome::wrong);
        EXPECT_EQ(reading.error, c.error);
        // Not only the refused value is held back: "--quiet now" has a good switch before its
        // fault, and quiet still stays false. A line with a fault therefore changes nothing.
        EXPECT_EQ(options.colour, "red");
        EXPECT_EQ(options.level, 5);
        EXPECT_FALSE(options.quiet);
    }
}

TEST(CommandLine, HelpListsTheOptionsInAColumnWithTheRules) {
    ToolOptions options;
    // The widest entry sets the column: "--colour red|green|amber" is 24 characters, with two
    // spaces before and two after, so descriptions start after 28. The second line of a
    // description is indented by the same 28.
    EXPECT_EQ(toolCommandLine(options).help(),
              "Usage: tool [options]\n"
              "\n"
              "  --colour red|green|amber  the colour\n"
              "  --level N                 the level,\n"
              "                            from 1 to 9\n"
              "  --quiet                   no sound\n"
              "  --version                 print the version and exit\n"
              "  --help, -h                print this help and exit\n"
              "\n"
              "A value follows its option as the next argument or after an equals sign.\n"
              "\n"
              "The tool does nothing.\n");
    EXPECT_EQ(toolCommandLine(options).version(), "tool " KORVAL_VERSION "\n");
}

// An output that takes nothing, as a full disk does.
class FullOutput : public std::streambuf {
protected:
    // The stream has no buffer of its own, so a single character ends up here, and end-of-file
    // marks the write as failed.
    int_type overflow(int_type) override { return traits_type::eof(); }
    // Whole strings come this way; taking 0 characters of them makes the ostream set its bad
    // state.
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(CommandLine, AnswersOnTheRightOutputWithTheRightStatus) {
    struct Case {
        std::vector<std::string> arguments;
        // Empty when there is nothing to answer and the program should go on to run; otherwise the
        // status to exit with.
        std::optional<int> status;
        std::string out;
        std::string errors;
    };
    // Shared by all the cases, so a value read in one stays for the next. That does no harm, as
    // only the answers are compared.
    ToolOptions options;
    const CommandLine commandLine = toolCommandLine(options);
    const Case cases[] = {
        {{"--level=2"}, std::nullopt, "", ""},
        {{"--help"}, 0, commandLine.help(), ""},
        {{"--version"}, 0, "tool " KORVAL_VERSION "\n", ""},
        {{"--loud"}, wrongUsageStatus, "", "tool: unknown option '--loud' (tool --help lists the options)\n"},
        {{"--level", "10"},
         wrongUsageStatus,
         "",
         "tool: option '--level' takes a whole number from 1 to 9, not '10' (tool --help lists the options)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        std::ostringstream out;
        std::ostringstream errors;
        // The answer adds the program's name and the pointer to --help around the bare error of
        // the reading. Help and version go to the first stream, faults to the second, and the
        // other one has to stay empty.
        EXPECT_EQ(commandLine.answer(commandLine.read(c.arguments), out, errors), c.status);
        EXPECT_EQ(out.str(), c.out);
        EXPECT_EQ(errors.str(), c.errors);
    }

    // Pairs each argument with the word that the message uses for it.
    for (const auto& [argument, what] : {std::pair{"--help", "help"}, std::pair{"--version", "version"}}) {
        FullOutput full;
        std::ostream out(&full);
        std::ostringstream errors;
        // Text that could not be written must not end in status 0, or a script would take the
        // missing help or version for a success.
        EXPECT_EQ(commandLine.answer(commandLine.read({argument}), out, errors), unwritableAnswerStatus);
        EXPECT_EQ(errors.str(), std::string("tool: cannot write the ") + what + " to standard output\n");
    }
}

}  // namespace
}  // namespace korval
