/*
 * Interprets the simulator's commands on the program's own thread. A command that needs the
 * program to run sets a wait and a deadline, and its reply is held back until a callback from the
 * machine or the screen finds the wait fulfilled or timed out. That callback then replies and
 * reads further commands before it returns, so the program stands still meanwhile. When the
 * commands stop while the program is running, a Stop exception unwinds it back to run(). Once the
 * program has ended, commands are answered directly and each reply carries the exit status.
 */
#include "machines/sim/sim_driver.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "machines/sim/sim_json.h"
#include "machines/sim/sim_pictures.h"
#include "machines/whole_file.h"
#include "platform/key_names.h"

namespace korval {

namespace {

// Replies give times to the microsecond, as the poll's time is given.
constexpr double microsecondsPerSecond = 1e6;

// Hides the rounding noise of summed doubles: 0.30000000000000004 becomes 0.3.
double toTheMicrosecond(double seconds) { return std::round(seconds * microsecondsPerSecond) / microsecondsPerSecond; }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The words are views into the text, so they last only as long as the line they were cut from.
// Trailing blanks add no empty word.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> found;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !isBlank(text[i])) ++i;
        if (i > start) found.push_back(text.substr(start, i - start));
    }
    return found;
}

std::optional<double> secondsIn(std::string_view text) {
    double seconds = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole word must be a number: 1.5 passes, 1.5s does not.
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return std::nullopt;
    // from_chars also reads inf and nan, and a nan would slip through both comparisons.
    if (!std::isfinite(seconds) || seconds < 0 || seconds > SimDriver::longestRunSeconds) return std::nullopt;
    return seconds;
}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Compared as unsigned, since a signed char would make the bytes of UTF-8 names negative and so
// count them as control characters.
bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; }

// The name of a picture's file without the blanks around it.
std::string_view withoutBlanksAround(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

SimDriver::SimDriver(SimMachine& machine, std::istream& commands, std::ostream& replies, StateMembers stateMembers,
                     DisplayShown display)
    : machine_(machine),
      commands_(commands),
      replies_(replies),
      stateMembers_(std::move(stateMembers)),
      display_(std::move(display)) {}

// The machine holds a bare pointer to its observer, so it has to forget this one; the machine must
// outlive the driver.
SimDriver::~SimDriver() { machine_.setObserver(nullptr); }

SimEnding SimDriver::run(const std::function<int()>& program) {
    machine_.setObserver(this);
    try {
        // False here means that the commands ended before any asked for the program, which is then
        // not started at all.
        if (answerCommands()) {
            exitStatus_ = program();
            // Set before the open wait is finished, so that its reply already tells of the end and
            // the exit status.
            ended_ = true;
            finishWaitAtEnd();
            // With the program ended no command can ask for it any more, so the call returns only
            // at quit or the end of the input.
            while (answerCommands()) {
            }
        }
    } catch (const Stop&) {
    }
    return ending_;
}

void SimDriver::timePassed() {
    if (wait_ == Wait::none || machine_.elapsedSeconds() < deadline_) return;
    // Reaching the deadline is success for a run but a timeout for an until.
    if (wait_ == Wait::time) {
        endWait("\"ok\":true," + timeMember());
    } else {
        endWait("\"ok\":false," + timeMember() + ",\"error\":\"timeout\"");
    }
}

// Makes the machine stop exactly at the deadline even in the middle of a longer sleep of the
// program.
double SimDriver::nextStop() const { return wait_ == Wait::none ? std::numeric_limits<double>::infinity() : deadline_; }

void SimDriver::textWritten(int row, int column, std::string_view text) {
    // The text must lie within a single write: one put on the screen in two pieces is not found,
    // nor is one that stood there before the command. The reply gives the row and column of the
    // write, not of the match inside it.
    if (wait_ != Wait::text || text.find(awaitedText_) == std::string_view::npos) return;
    endWait("\"ok\":true," + timeMember() + ",\"row\":" + std::to_string(row) + ",\"col\":" + std::to_string(column) +
            ",\"text\":" + jsonString(text));
}

void SimDriver::aboutToClear() {
    if (wait_ != Wait::clear) return;
    endWait("\"ok\":true," + timeMember());
}

void SimDriver::endWait(const std::string& members) {
    // Cleared before further commands are answered, because the next of them may set a new wait
    // that must survive.
    wait_ = Wait::none;
    reply(members);
    answerOrStop();
}

void SimDriver::finishWaitAtEnd() {
    if (wait_ == Wait::time) {
        // The program ended early, but the run still takes its full time: ended at 3 seconds with
        // a deadline of 10, the clock goes on by 7.
        machine_.advance(deadline_ - machine_.elapsedSeconds());
        reply("\"ok\":true," + timeMember());
    } else if (wait_ != Wait::none) {
        reply("\"ok\":false," + timeMember() + ",\"error\":\"ended\"");
    }
    wait_ = Wait::none;
}

void SimDriver::answerOrStop() {
    // Thrown through the program's frames up to run(), so the program must not swallow it.
    if (!answerCommands()) throw Stop{};
}

bool SimDriver::answerCommands() {
    std::string line;
    while (std::getline(commands_, line)) {
        // Lets lines that end in CR LF work; otherwise the CR would become part of the command or
        // its last argument.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const Next next = answer(line);
        if (next != Next::answerMore) return next == Next::runProgram;
    }
    // The plain end of the input does not set the bad bit, so the ending stays done in that case.
    if (commands_.bad()) ending_ = {SimEnding::Kind::unreadableCommands, errno};
    return false;
}

SimDriver::Next SimDriver::answer(std::string_view line) {
    // Only the first space separates, so the text of an until keeps its further blanks, and a line
    // that starts with a space counts as an empty command.
    const std::size_t space = line.find(' ');
    const std::string_view command = line.substr(0, space);
    const std::string_view arguments = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
    const bool noArguments = words(arguments).empty();
    // Stops without a reply.
    if (command == "quit" && noArguments) return Next::stop;
    if (command == "run") return runFor(arguments) ? Next::runProgram : Next::answerMore;
    if (command == "until") return runUntilText(arguments) ? Next::runProgram : Next::answerMore;
    if (command == "until-clear" && noArguments) return runUntilClear() ? Next::runProgram : Next::answerMore;
    if (command == "key") {
        typeKeys(arguments);
    } else if (command == "press" || command == "release" || command == "hold") {
        moveKey(command, arguments);
    } else if (command == "pause" && noArguments) {
        machine_.pressPause();
        reply("\"ok\":true");
    } else if (command == "state" && noArguments) {
        replyState();
    } else if (command == "text" && noArguments) {
        replyText();
    } else if (command == "tones" && noArguments) {
        replyTones();
    } else if (command == "pixels") {
        writePixels(arguments);
    } else if (command == "until-clear" || command == "pause" || command == "state" || command == "text" ||
               command == "tones" || command == "quit") {
        // The bare forms were taken above, so arguments must have followed.
        replyError(std::string(command) + " takes no arguments");
    } else if (command.empty()) {
        replyError("empty command");
    } else {
        replyError("unknown command: " + std::string(command));
    }
    return Next::answerMore;
}

// True means that the program is to run and the reply comes later; false means that the reply has
// been given.
bool SimDriver::runFor(std::string_view arguments) {
    const auto given = words(arguments);
    const auto seconds = given.size() == 1 ? secondsIn(given[0]) : std::nullopt;
    if (!seconds) {
        replyError("run needs a number of seconds from 0 to 86400");
        return false;
    }
    deadline_ = machine_.elapsedSeconds() + *seconds;
    // A run of 0 is answered at once: its deadline would not lie after now, so the machine would
    // not stop for it and the program would go on until time next moved.
    if (ended_ || *seconds == 0) {
        machine_.advance(*seconds);
        reply("\"ok\":true," + timeMember());
        return false;
    }
    wait_ = Wait::time;
    return true;
}

bool SimDriver::runUntilText(std::string_view text) {
    // An empty text would be found in every write.
    if (text.empty()) {
        replyError("until needs a text");
        return false;
    }
    if (ended_) {
        reply("\"ok\":false," + timeMember() + ",\"error\":\"ended\"");
        return false;
    }
    awaitedText_ = std::string(text);
    deadline_ = machine_.elapsedSeconds() + untilTimeoutSeconds;
    wait_ = Wait::text;
    return true;
}

bool SimDriver::runUntilClear() {
    if (ended_) {
        reply("\"ok\":false," + timeMember() + ",\"error\":\"ended\"");
        return false;
    }
    deadline_ = machine_.elapsedSeconds() + untilTimeoutSeconds;
    wait_ = Wait::clear;
    return true;
}

void SimDriver::typeKeys(std::string_view arguments) {
    const auto names = words(arguments);
    if (names.empty()) {
        replyError("key needs at least one key");
        return;
    }
    std::vector<std::string> keys;
    // All names are looked up before any key is typed, so one unknown name leaves the keyboard
    // untouched.
    for (const auto name : names) {
        auto key = keyForScriptName(name);
        if (!key) {
            replyError("unknown key: " + std::string(name));
            return;
        }
        keys.push_back(std::move(*key));
    }
    std::size_t taken = 0;
    for (const auto& key : keys) {
        // No time passes between the keys, so once one is refused the rest are too, and the count
        // is that of the first keys. With room for 15 and none waiting, 17 keys give 15 taken.
        if (machine_.type(key)) ++taken;
    }
    const std::string takenMember = "\"taken\":" + std::to_string(taken);
    if (taken < keys.size()) {
        reply("\"ok\":false," + takenMember + ",\"error\":\"keyboard buffer full\"");
    } else {
        reply("\"ok\":true," + takenMember);
    }
}

// A key goes down or up now, or goes down now and up a number of seconds later; while it is
// down the PC repeats it.
void SimDriver::moveKey(std::string_view command, std::string_view arguments) {
    const auto given = words(arguments);
    const bool hold = command == "hold";
    // Stays empty for press and release; for hold, empty covers both a missing and an unusable
    // number.
    const auto seconds = hold && given.size() == 2 ? secondsIn(given[1]) : std::nullopt;
    if (given.size() != (hold ? 2u : 1u) || (hold && !seconds)) {
        replyError(hold ? "hold needs a key and a number of seconds from 0 to 86400"
                        : std::string(command) + " needs one key");
        return;
    }
    const auto key = keyForScriptName(given[0]);
    if (!key) {
        replyError("unknown key: " + std::string(given[0]));
        return;
    }
    const double now = machine_.elapsedSeconds();
    if (hold) {
        // Both the press and the release are scheduled here and the reply follows at once; the
        // release comes only as later commands let time pass.
        machine_.hold(*key, now, *seconds);
    } else if (command == "press") {
        machine_.press(*key, now);
    } else {
        machine_.release(*key, now);
    }
    reply("\"ok\":true");
}

void SimDriver::replyState() {
    const int mode = static_cast<int>(display_().mode);
    // The program's members follow a comma, so there must be at least one for the line to be valid
    // JSON.
    reply("\"ok\":true," + timeMember() + ",\"mode\":" + std::to_string(mode) + "," + stateMembers_());
}

void SimDriver::replyText() {
    std::string rows;
    for (const auto& row : display_().textCells) {
        // A blank row still gives its quotes, so only the first row finds this string empty.
        if (!rows.empty()) rows += ',';
        rows += jsonString(std::string_view(row.data(), row.size()));
    }
    reply("\"ok\":true,\"rows\":[" + rows + "]");
}

void SimDriver::replyTones() {
    std::string tones;
    for (const auto& tone : machine_.toneLog()) {
        if (!tones.empty()) tones += ',';
        tones += '[';
        tones += jsonNumber(toTheMicrosecond(tone.time)) + "," + std::to_string(tone.hz) + "," + jsonNumber(tone.ticks);
        tones += ']';
    }
    // Each tones command thus tells only of the tones queued since the one before.
    machine_.clearToneLog();
    reply("\"ok\":true,\"tones\":[" + tones + "]");
}

void SimDriver::writePixels(std::string_view arguments) {
    // The rest of the line is one name, blanks inside it included.
    const std::string_view file = withoutBlanksAround(arguments);
    if (file.empty()) {
        replyError("pixels needs a file name");
        return;
    }
    if (std::find_if(file.begin(), file.end(), isControl) != file.end()) {
        replyError("a file name of pixels holds no control characters");
        return;
    }
    const Picture picture = displayPicture(display_(), machine_.textFont());
    // The case counts: a name ending in .PNG is written as PBM.
    const bool png = endsWith(file, ".png");
    if (const std::error_code error = writeWholeFile(std::string(file), png ? pngFile(picture) : pbmFile(picture))) {
        replyError("cannot write " + std::string(file) + ": " + error.message());
        return;
    }
    // A PNG is reported at the shown size, a PBM at the picture's own.
    const int width = png ? shownWidth : picture.width;
    const int height = png ? shownHeight : picture.height;
    reply("\"ok\":true,\"width\":" + std::to_string(width) + ",\"height\":" + std::to_string(height));
}

void SimDriver::reply(const std::string& members) {
    std::string line = "{" + members;
    if (ended_) line += ",\"ended\":true,\"exit\":" + std::to_string(exitStatus_);
    line += "}\n";
    // Cleared so that a stream failing without a system error does not report an older one.
    errno = 0;
    // Flushed line by line, since whoever sends the commands may wait for this reply before
    // sending the next.
    replies_ << line << std::flush;
    if (replies_) return;
    ending_ = {SimEnding::Kind::unwritableReply, errno};
    throw Stop{};
}

void SimDriver::replyError(const std::string& message) { reply("\"ok\":false,\"error\":" + jsonString(message)); }

std::string SimDriver::timeMember() const { return "\"t\":" + jsonNumber(toTheMicrosecond(machine_.elapsedSeconds())); }

}  // namespace korval
