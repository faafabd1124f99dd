#pragma once
// A program's command line, read by the rules every program here keeps. An option's value comes
// as the next argument or after an equals sign (--screen 640x200, --screen=640x200). -h or --help
// prints the help and --version the version, on standard output, and the program ends with
// status 0; one that cannot be written there is an error of its own. An unknown option, a stray
// argument, a missing value or a value the option does not take ends the program with status 2
// and one line on standard error that names it and points to --help; such a fault wins over
// --help and --version anywhere on the line. CLI11 splits the arguments; what they mean is read
// here, the same way for every program and every version of CLI11.

#include <charconv>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korval {

inline constexpr int wrongUsageStatus = 2;
// The help or the version could not be written (standard output on a full disk, closed, or a
// pipe whose reader has gone).
inline constexpr int unwritableAnswerStatus = 7;

// A reader that goes away (a pipe into head) would end the program on the spot with SIGPIPE, its
// output lost without a word; with the signal ignored the write fails, and the program says so.
void ignoreBrokenPipes();

// Writes `text` on standard output (`out`) and flushes it; when it cannot be written, says so on
// `errors` with the system's reason ("tool: cannot write the report to standard output: ...")
// and returns false.
bool writeOut(const std::string& program, const std::string& what, std::string_view text, std::ostream& out,
              std::ostream& errors);

// The value an option takes: how the help shows it ("N", "white|green|amber"), what it is in
// words for the line that refuses another ("a whole number from 1 to 9"), and its reading,
// which stores the value that a text stands for, or returns false when it stands for none.
struct OptionValue {
    std::string shown;
    std::string takes;
    std::function<bool(std::string_view text)> read;
};

enum class CommandLineOutcome { run, showHelp, showVersion, wrong };

struct CommandLineReading {
    CommandLineOutcome outcome = CommandLineOutcome::run;
    std::string error;  // when wrong: what is, naming the option or the argument, in one line
};

class CommandLine {
public:
    // `usage` follows the program's name on the first line of the help; `about` ends the help.
    CommandLine(std::string program, std::string usage, std::string about);

    // An option without a value; `on` is set when it is given. A line break in a description
    // goes on in the help's column of descriptions.
    void addSwitch(std::string name, std::string description, bool& on);
    void addOption(std::string name, OptionValue value, std::string description);

    // Reads the arguments after the program's name into the options' values.
    CommandLineReading read(const std::vector<std::string>& arguments) const;

    std::string help() const;
    std::string version() const;

    // Does what a reading asks for before the program runs, printing the help or the version on
    // `out` or the fault on `errors`, and returns the status to end with; nothing when the
    // program is to run.
    std::optional<int> answer(const CommandLineReading& reading, std::ostream& out, std::ostream& errors) const;

private:
    struct Entry {
        std::string name;
        std::optional<OptionValue> value;  // none for a switch
        bool* on = nullptr;  // a switch's
        std::string description;
    };

    std::string program_;
    std::string usage_;
    std::string about_;
    std::vector<Entry> entries_;
};

// A whole number in decimal digits from `least` to `most`.
template <typename Number>
OptionValue wholeNumber(std::string shown, Number least, Number most, Number& target) {
    return {std::move(shown), "a whole number from " + std::to_string(least) + " to " + std::to_string(most),
            [least, most, &target](std::string_view text) {
                Number number{};
                const char* end = text.data() + text.size();
                const auto [stop, fault] = std::from_chars(text.data(), end, number);
                if (fault != std::errc{} || stop != end || number < least || number > most) return false;
                target = number;
                return true;
            }};
}

// The name of a file: not empty, and without a control character.
inline OptionValue fileName(std::string& target) {
    return {"FILE", "the name of a file", [&target](std::string_view text) {
                for (const char c : text) {
                    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') return false;
                }
                if (text.empty()) return false;
                target = std::string(text);
                return true;
            }};
}

// One of the named values.
template <typename Value>
OptionValue oneOf(std::vector<std::pair<std::string, Value>> choices, Value& target) {
    std::string shown;
    std::string takes;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        shown += (i == 0 ? "" : "|") + choices[i].first;
        takes += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + choices[i].first;
    }
    return {std::move(shown), std::move(takes), [choices = std::move(choices), &target](std::string_view text) {
                for (const auto& [name, value] : choices) {
                    if (name == text) {
                        target = value;
                        return true;
                    }
                }
                return false;
            }};
}

}  // namespace korval
