/*
 * Reads a program's arguments into the caller's variables and prints the help, the version or the
 * fault. addSwitch and addOption collect entries; read() declares them to a fresh CLI11 parser on
 * each call, lets it split the arguments, then checks and stores the values itself. answer() turns
 * that reading into output and an exit status, or into nothing when the program should run. The
 * same entries supply the lines of the help.
 */
#include "machines/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ostream>

namespace korval {

namespace {

const char* const helpNames = "-h,--help";
const char* const versionName = "--version";
// What CLI11 records for a switch given without a value.
const char* const switchGiven = "true";
const char* const optionsEnd = "--";
constexpr std::size_t columnGap = 2;
constexpr const char* indent = "  ";
constexpr const char* valueRule = "A value follows its option as the next argument or after an equals sign.";

// An argument as the fault's line shows it: in quotes, with what would break the line or the
// terminal written out, so the fault stays one line.
std::string inQuotes(std::string_view text) {
    std::string shown = "'";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A line feed becomes \x0a, for example. Bytes from 0x80 up pass unchanged, so names in
        // UTF-8 stay readable.
        if (byte < 0x20 || byte == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            shown += escape;
        } else {
            shown += c;
        }
    }
    return shown + "'";
}

// The first argument that no option took: an option of no program here, or a stray word. A "--"
// only ends the options, so the word after it is the one named.
std::string strayArgument(const std::vector<std::string>& stray) {
    const auto named = std::find_if(stray.begin(), stray.end(), [](const std::string& a) { return a != optionsEnd; });
    if (named == stray.end()) return "an argument it cannot read";
    const std::string& argument = *named;
    // A lone "-" counts as a word, and so does anything after "--", even when it begins with a
    // dash.
    if (argument.size() > 1 && argument.front() == '-' && std::find(stray.begin(), named, optionsEnd) == named) {
        // Only the name is shown: --colour=red is reported as '--colour'.
        return "unknown option " + inQuotes(argument.substr(0, argument.find('=')));
    }
    return "unexpected argument " + inQuotes(argument);
}

CommandLineReading wrong(std::string error) { return {CommandLineOutcome::wrong, std::move(error)}; }

// Writes an answer, and the reason on `errors` when it cannot be written.
int print(const std::string& program, const std::string& what, const std::string& text, std::ostream& out,
          std::ostream& errors) {
    return writeOut(program, what, text, out, errors) ? 0 : unwritableAnswerStatus;
}

}  // namespace

void ignoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

bool writeOut(const std::string& program, const std::string& what, std::string_view text, std::ostream& out,
              std::ostream& errors) {
    // The stream itself keeps no reason for a failure, so errno is cleared first; otherwise a
    // value left by an earlier call could be reported as the cause.
    errno = 0;
    // Without the flush the text could wait in a buffer and fail only after this function had
    // reported success.
    out << text << std::flush;
    if (out) return true;
    // Saved at once, because writing to `errors` may change errno.
    const int reason = errno;
    errors << program << ": cannot write " << what << " to standard output";
    if (reason != 0) errors << ": " << std::strerror(reason);
    errors << '\n';
    return false;
}

CommandLine::CommandLine(std::string program, std::string usage, std::string about)
    : program_(std::move(program)), usage_(std::move(usage)), about_(std::move(about)) {}

// The entry keeps the address of `on`, which must therefore still exist whenever read() runs.
// read() sets it to true but does not clear it, so the caller gives it its starting value.
void CommandLine::addSwitch(std::string name, std::string description, bool& on) {
    entries_.push_back({std::move(name), std::nullopt, &on, std::move(description)});
}

void CommandLine::addOption(std::string name, OptionValue value, std::string description) {
    entries_.push_back({std::move(name), std::move(value), nullptr, std::move(description)});
}

CommandLineReading CommandLine::read(const std::vector<std::string>& arguments) const {
    CLI::App app;
    app.set_help_flag();  // the help is a switch like the others, answered after the faults
    // A value is optional to CLI11 so that a missing one is ours to name.
    std::vector<CLI::Option*> given;
    // given[i] belongs to entries_[i]; the loop that reads the results relies on this same order.
    for (const Entry& entry : entries_) {
        given.push_back(
            entry.value
                ? app.add_option(entry.name)->expected(0, 1)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                : app.add_flag(entry.name));
    }
    const CLI::Option* help = app.add_flag(helpNames);
    const CLI::Option* version = app.add_flag(versionName);

    try {
        // CLI11 takes a vector of arguments last first, hence the reverse iterators.
        app.parse(std::vector<std::string>(arguments.rbegin(), arguments.rend()));
    } catch (const CLI::ExtrasError&) {
        // ExtrasError is itself a ParseError, so it has to be caught before the general case to
        // get this wording.
        return wrong(strayArgument(app.remaining()));
    } catch (const CLI::ParseError& fault) {
        return wrong(fault.what());
    }

    // A value attached to a switch with an equals sign is recorded in place of "true", which is
    // how it is noticed here.
    const auto faultOfSwitch = [](const std::string& name, const CLI::Option* option) -> std::optional<std::string> {
        for (const std::string& text : option->results()) {
            if (text != switchGiven) return "option '" + name + "' takes no value";
        }
        return std::nullopt;
    };
    // Entries are checked in the order they were added, not in the order on the line, and each
    // good value is stored at once. When a later entry is wrong, the variables of earlier ones may
    // already have changed.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        if (!entry.value) {
            if (const auto fault = faultOfSwitch(entry.name, given[i])) return wrong(*fault);
            if (given[i]->count() > 0) *entry.on = true;
            continue;
        }
        for (const std::string& text : given[i]->results()) {
            // An empty text counts as a missing value, so the entry's own reader does not see one.
            if (text.empty()) return wrong("option '" + entry.name + "' needs a value");
            if (!entry.value->read(text)) {
                return wrong("option '" + entry.name + "' takes " + entry.value->takes + ", not " + inQuotes(text));
            }
        }
    }
    if (const auto fault = faultOfSwitch("--help", help)) return wrong(*fault);
    if (const auto fault = faultOfSwitch(versionName, version)) return wrong(*fault);
    // Asked only after the faults are ruled out; when both are given, the help comes before the
    // version.
    if (help->count() > 0) return {CommandLineOutcome::showHelp, {}};
    if (version->count() > 0) return {CommandLineOutcome::showVersion, {}};
    return {};
}

std::string CommandLine::help() const {
    struct Line {
        std::string option;
        std::string description;
    };
    std::vector<Line> lines;
    for (const Entry& entry : entries_) {
        lines.push_back({entry.value ? entry.name + " " + entry.value->shown : entry.name, entry.description});
    }
    lines.push_back({versionName, "print the version and exit"});
    lines.push_back({"--help, -h", "print this help and exit"});
    // The widest option sets the column of descriptions. With "--help, -h" the widest, at 10
    // characters, descriptions start after 2 + 10 + 2 = 14 characters, and "--version", at 9, is
    // followed by 3 spaces.
    std::size_t width = 0;
    for (const Line& line : lines) width = std::max(width, line.option.size());

    std::string text = "Usage: " + program_ + " " + usage_ + "\n\n";
    const std::string column(std::string(indent).size() + width + columnGap, ' ');
    for (const Line& line : lines) {
        text += indent + line.option + std::string(width + columnGap - line.option.size(), ' ');
        // A line break in a description is followed by enough spaces to carry on under the
        // description's first line.
        for (const char c : line.description) text += c == '\n' ? "\n" + column : std::string(1, c);
        text += '\n';
    }
    text += std::string("\n") + valueRule + "\n";
    if (!about_.empty()) text += "\n" + about_;
    return text;
}

std::string CommandLine::version() const { return program_ + " " + KORVAL_VERSION + "\n"; }

std::optional<int> CommandLine::answer(const CommandLineReading& reading, std::ostream& out,
                                       std::ostream& errors) const {
    switch (reading.outcome) {
        case CommandLineOutcome::run:
            // Nothing is printed and no status is given, which tells the caller to go on.
            return std::nullopt;
        case CommandLineOutcome::showHelp:
            return print(program_, "the help", help(), out, errors);
        case CommandLineOutcome::showVersion:
            return print(program_, "the version", version(), out, errors);
        case CommandLineOutcome::wrong:
            errors << program_ << ": " << reading.error << " (" << program_ << " --help lists the options)\n";
            return wrongUsageStatus;
    }
    // Reached only if the outcome is none of the named ones; it then counts as wrong usage.
    return wrongUsageStatus;
}

}  // namespace korval
