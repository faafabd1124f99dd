/*
 * Writes a game record as lines of plain text and reads such text back strictly, naming the line
 * of the first fault. recordText sets down the header, the inputs, the checks and the end in that
 * order, and RecordReader expects the same order, so a change to one side needs the same change to
 * the other. In the reader nextLine cuts a line into words, readHeader takes the fixed opening
 * lines, and readBody hands each later line to the method for its kind until the end line is read.
 * A fault lands in fault_, which every step looks at before going on. Both sides share the tables
 * of screen names, input letters and key names.
 */
#include "record/game_record.h"

#include <algorithm>
#include <charconv>

#include "mapdata/data_reader.h"
#include "platform/clock_ticks.h"
#include "platform/key_names.h"
#include "record/number_text.h"
#include "record/sha256.h"

namespace korval {

namespace {

constexpr std::string_view formatWord = "korval-record";
// Opens a key written as hex bytes. A key that is this very character is therefore not written
// plain: without a script name it becomes "#23".
constexpr char hexKeyMark = '#';
constexpr std::size_t mapHashDigits = 64;
constexpr std::size_t longestVersion = 40;

struct ScreenName {
    std::string_view name;
    std::set<DisplayMode> modes;
};

// Serves both directions: recordText looks a set of modes up to find its name, readScreen a name
// to find its modes.
const std::vector<ScreenName>& screenNames() {
    static const std::vector<ScreenName> names = {
        {"720x348", {DisplayMode::graphics720x348}}, {"640x200", {DisplayMode::graphics640x200}}, {"none", {}}};
    return names;
}

// A letter's place here is the enum value of its kind, used to write the letter and, through find,
// to read it. The order must stay in step with the enum and with wordsOfKind in readInput.
constexpr std::string_view inputLetters = "prtlqh";  // by RecordedInput::Kind

// An extended key shows the form: character 0 and scan code 72 give "#0048". The bytes are taken
// as unsigned so that one above 127 does not turn into a negative index.
std::string hexBytes(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex(1, hexKeyMark);
    for (const unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 0xf];
    }
    return hex;
}

// Tries the most readable form first: the character itself, then its script name, then hex. A
// space cannot stand for itself, because the reader splits lines at spaces.
std::string keyName(const std::string& key) {
    if (key.size() == 1 && key[0] != ' ' && key[0] != hexKeyMark && printableKey(key[0])) return key;
    if (const auto name = scriptNameOfKey(key)) return std::string(*name);
    return hexBytes(key);
}

// Capital letters give -1, as the writer uses small ones only; key names in hex and the hashes of
// checks are both held to that.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::string> keyOfName(std::string_view name) {
    if (name.size() > 1 && name[0] == hexKeyMark) {
        // The mark and two digits a byte make an odd length, "#0048" being 5, so an even one has
        // lost or gained a digit. Past this test, name[i + 1] is always within the name.
        if (name.size() % 2 == 0) return std::nullopt;
        std::string key;
        for (std::size_t i = 1; i < name.size(); i += 2) {
            const int high = hexDigit(name[i]);
            const int low = hexDigit(name[i + 1]);
            if (high < 0 || low < 0) return std::nullopt;
            key += static_cast<char>(high * 16 + low);
        }
        return key;
    }
    return keyForScriptName(name);
}

std::string timeText(const RecordTime& time) {
    return std::to_string(time.tick) + " " + std::to_string(time.microseconds);
}

std::string checkText(const RecordCheck& check) { return check.screen + " " + check.state + " " + check.tones; }

// The words of a line, split at single spaces, as the writer writes them.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = line.find(' ', start);
        // At the last word space is npos, and the huge count that results is cut to the line's end
        // by substr. Two spaces in a row give an empty word, and an empty line gives one empty
        // word, so words_[0] always exists.
        words.push_back(line.substr(start, space - start));
        if (space == std::string_view::npos) return words;
        start = space + 1;
    }
}

// Reads the lines of a record in their order, each into the record, or stops at the first fault.
class RecordReader {
public:
    RecordReader(std::string_view text, std::string_view mapHash) : text_(text), mapHash_(mapHash) {}

    RecordReading read() {
        if (text_.size() > longestRecordBytes) {
            return fail(0, "larger than " + std::to_string(longestRecordBytes) + " bytes: no record is");
        }
        readHeader();
        while (!faulty() && !ended_ && nextLine()) readBody();
        // Must come before the test of ended_: a fault also leaves the loop without an end line,
        // and would otherwise be reported as a record cut short.
        if (faulty()) return {std::nullopt, fault_};
        if (!ended_) return fail(lineNumber_ + 1, "cut short: the record has no end line");
        if (nextLine()) return fail(lineNumber_, "a line after the end line");
        // The record is moved out, so a reader serves for one read.
        return {std::move(record_), {}};
    }

private:
    RecordReading fail(std::size_t line, std::string what) { return {std::nullopt, {line, std::move(what)}}; }
    bool faulty() const { return !fault_.what.empty(); }
    // Only the first fault is kept. Callers can thus go on to report their own, as headerLine does
    // through missing after nextLine has failed, without hiding the real cause.
    void refuse(std::string what) {
        if (!faulty()) fault_ = {lineNumber_, std::move(what)};
    }
    // The text ended where this line was due.
    void missing(const std::string& line) {
        if (!faulty()) fault_ = {lineNumber_ + 1, "cut short: the header has no " + line + " line"};
    }

    // The next line, without its line feed; false at the end of the text or on a fault.
    bool nextLine() {
        // At the end of the text this returns false without a fault and without counting a line,
        // which is why missing names lineNumber_ + 1.
        if (faulty() || position_ >= text_.size()) return false;
        const std::size_t feed = text_.find('\n', position_);
        ++lineNumber_;
        line_ = text_.substr(position_, feed == std::string_view::npos ? std::string_view::npos : feed - position_);
        position_ = feed == std::string_view::npos ? text_.size() : feed + 1;
        if (std::any_of(line_.begin(), line_.end(), [](char c) { return c < ' ' || c > '~'; })) {
            refuse("a byte that is no printable text");
            return false;
        }
        // A line cut off in its middle can still look whole, with 12 left of 123, so one without
        // its line feed is not accepted.
        if (feed == std::string_view::npos) {
            refuse("cut short: the last line has no line feed");
            return false;
        }
        words_ = wordsOf(line_);
        return true;
    }

    // The header's line that starts with `word` and has `count` words in all.
    bool headerLine(std::string_view word, std::size_t count) {
        if (!nextLine()) {
            missing(std::string(word));
            return false;
        }
        // The exact word count lets the callers use words_[1] without looking at the size again.
        if (words_[0] != word || words_.size() != count) {
            refuse("the header's line here is \"" + std::string(word) + "\" with " + std::to_string(count - 1) +
                   (count == 2 ? " value" : " values"));
            return false;
        }
        return true;
    }

    // Reads the word at that index, which the caller must know to exist. The whole word has to be
    // the number: "12x" stops short of the end, a value too big for Number sets the fault, and
    // from_chars takes no leading plus or space. Both limits are included.
    template <typename Number>
    std::optional<Number> number(std::size_t word, Number least, Number most, std::string_view what) {
        const std::string_view text = words_[word];
        Number value{};
        const auto [stop, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || fault != std::errc{} || stop != text.data() + text.size() || value < least ||
            value > most) {
            refuse(std::string(what) + " is a whole number from " + std::to_string(least) + " to " +
                   std::to_string(most) + ", not \"" + std::string(text) + "\"");
            return std::nullopt;
        }
        return value;
    }

    void readHeader() {
        if (!headerLine(formatWord, 2)) return;
        const auto version = number<int>(1, 0, 1000000, "the format's version");
        if (!version) return;
        // The version is settled before the other lines, so that a record in another format is
        // refused for its version and not for a line that merely looks odd here.
        if (*version != recordFormatVersion) {
            return refuse("a record of format version " + std::to_string(*version) + "; this Korval reads version " +
                          std::to_string(recordFormatVersion));
        }
        if (!headerLine("korval", 2)) return;
        // The value can be empty although the count is right: "korval" with one space after it
        // splits into two words.
        if (words_[1].empty() || words_[1].size() > longestVersion) return refuse("no version of Korval");
        record_.korvalVersion = std::string(words_[1]);
        if (!headerLine("map", 2)) return;
        // Checking the length first tells a malformed hash apart from a sound one that belongs to
        // other map data.
        if (words_[1].size() != mapHashDigits) return refuse("the map's hash is 64 hexadecimal digits");
        if (words_[1] != mapHash_)
            return refuse("recorded on other map data (its hash is " + std::string(words_[1]) + ")");
        record_.mapHash = std::string(words_[1]);
        if (!headerLine("screen", 2)) return;
        readScreen();
        if (!headerLine("clock", 2)) return;
        readClock();
        // headerLine does not fit here, as this line has two words for the desktop and three for
        // the simulator.
        if (!nextLine()) return missing("machine");
        readMachine();
    }

    void readScreen() {
        const auto& names = screenNames();
        const auto found = std::find_if(names.begin(), names.end(),
                                        [&](const ScreenName& screen) { return screen.name == words_[1]; });
        if (found == names.end()) return refuse("the screen is 720x348, 640x200 or none");
        record_.graphicsModes = found->modes;
    }

    void readClock() {
        const std::optional<double> seconds = numberOfText(words_[1]);
        // The upper limit is left out: 86399.5 is a time of day, 86400 is already the next
        // midnight.
        if (!seconds || *seconds < 0 || *seconds >= secondsPerDay) {
            return refuse("the clock is seconds from 0 to below 86400");
        }
        record_.startClock = *seconds;
    }

    void readMachine() {
        if (words_[0] != "machine") return refuse("the header's line here is \"machine\"");
        // pollMicroseconds stays as it was, and recordText writes "desktop" for a value that is
        // not above 0. A simulator's poll time starts at 1, so the two cannot be confused.
        if (words_.size() == 2 && words_[1] == "desktop") return;
        if (words_.size() != 3 || words_[1] != "sim")
            return refuse("the machine is \"sim\" with its poll time, or \"desktop\"");
        if (const auto poll = number<std::int64_t>(2, 1, longestPollMicroseconds, "the poll time")) {
            record_.pollMicroseconds = *poll;
        }
    }

    void readBody() {
        if (words_[0] == "check") return readCheck();
        if (words_[0] == "end") return readEnd();
        // The first check closes the list of inputs. Checks and inputs are not interleaved in the
        // text; their ticks relate them.
        if (!record_.checks.empty()) return refuse("an input after the checks");
        readInput();
    }

    // Takes two words, the tick at the given index and the microseconds after it; the caller has
    // made sure of both.
    std::optional<RecordTime> time(std::size_t word) {
        const auto tick = number<std::uint32_t>(word, 0, longestRecordTicks - 1, "the tick");
        if (!tick) return std::nullopt;
        const auto microseconds = number<std::uint32_t>(word + 1, 0, microsecondsPerTick - 1, "the moment in the tick");
        if (!microseconds) return std::nullopt;
        return RecordTime{*tick, *microseconds};
    }

    std::optional<std::string> key(std::size_t word) {
        auto found = keyOfName(words_[word]);
        if (!found) refuse("no key is named \"" + std::string(words_[word]) + "\"");
        return found;
    }

    void readInput() {
        // The letter is the third word, after the two of the time. Its length is tested before
        // words_[2][0] is read, since that word may be empty.
        if (words_.size() < 3 || words_[2].size() != 1 || inputLetters.find(words_[2][0]) == std::string_view::npos) {
            return refuse("a line that is no input, check or end");
        }
        RecordedInput input;
        input.kind = static_cast<RecordedInput::Kind>(inputLetters.find(words_[2][0]));
        // Counts the whole line, in the order of the kinds. A press has six words: tick,
        // microseconds, letter, physical key, key name and the time before.
        static constexpr std::size_t wordsOfKind[] = {6, 5, 4, 3, 3, 3};
        if (words_.size() != wordsOfKind[static_cast<std::size_t>(input.kind)]) {
            return refuse("an input of kind " + std::string(words_[2]) + " has " +
                          std::to_string(wordsOfKind[static_cast<std::size_t>(input.kind)]) + " words");
        }
        const auto at = time(0);
        if (!at) return;
        input.time = *at;
        // Inputs may share a moment, in which case their order in the text is kept; only a step
        // back in time is refused.
        if (!record_.inputs.empty() && input.time < record_.inputs.back().time) {
            return refuse("an input before the one on the line above");
        }
        if (input.kind == RecordedInput::Kind::press || input.kind == RecordedInput::Kind::release) {
            const auto physical = number<int>(3, 0, largestPhysicalKey, "the physical key");
            if (!physical) return;
            input.physicalKey = *physical;
        }
        if (input.kind == RecordedInput::Kind::press) {
            // Both words are read before either result is tested. If both are wrong, refuse keeps
            // the key's fault, the first on the line.
            const auto typed = key(4);
            const auto before =
                number<std::uint32_t>(5, 0, longestKeyChangeBeforeMicroseconds, "the time the key was down");
            if (!typed || !before) return;
            input.key = *typed;
            input.before = *before;
        } else if (input.kind == RecordedInput::Kind::release) {
            const auto before =
                number<std::uint32_t>(4, 0, longestKeyChangeBeforeMicroseconds, "the time the key was up");
            if (!before) return;
            input.before = *before;
        } else if (input.kind == RecordedInput::Kind::type) {
            const auto typed = key(3);
            if (!typed) return;
            input.key = *typed;
        }
        record_.inputs.push_back(std::move(input));
    }

    // The tick comes from the caller because the end line carries it within its own time, while a
    // check line has it as a word. Three words from the given index must exist.
    std::optional<RecordCheck> check(std::size_t word, std::uint32_t tick) {
        for (std::size_t i = word; i < word + 3; ++i) {
            if (words_[i].size() != checkHexDigits ||
                !std::all_of(words_[i].begin(), words_[i].end(), [](char c) { return hexDigit(c) >= 0; })) {
                refuse("a check's hash is " + std::to_string(checkHexDigits) + " hexadecimal digits");
                return std::nullopt;
            }
        }
        return RecordCheck{tick, std::string(words_[word]), std::string(words_[word + 1]),
                           std::string(words_[word + 2])};
    }

    void readCheck() {
        if (words_.size() != 5) return refuse("a check is \"check\", the tick and three hashes");
        const auto tick = number<std::uint32_t>(1, 0, longestRecordTicks - 1, "the tick");
        if (!tick) return;
        // Two checks in the same tick are allowed.
        if (!record_.checks.empty() && *tick < record_.checks.back().tick)
            return refuse("a check before the one above");
        if (const auto found = check(2, *tick)) record_.checks.push_back(*found);
    }

    void readEnd() {
        // The size is tested first here and in the next condition, so words_[3] is not read on a
        // shorter line. The lengths are 4 for "end", two words of time and "stop", and 8 for
        // "exit" with its status and three hashes.
        const bool stopped = words_.size() == 4 && words_[3] == "stop";
        if (!stopped && (words_.size() != 8 || words_[3] != "exit")) {
            return refuse("the end is \"end\", the time and \"stop\", or \"exit\", the status and three hashes");
        }
        const auto at = time(1);
        if (!at) return;
        if (!record_.inputs.empty() && *at < record_.inputs.back().time) return refuse("the end before the last input");
        // A check holds no microseconds, so only the ticks can be compared; an end in the last
        // check's own tick passes.
        if (!record_.checks.empty() && at->tick < record_.checks.back().tick)
            return refuse("the end before the last check");
        record_.end.time = *at;
        // A stopped game leaves exitStatus unset, and that is what makes recordText write "stop"
        // again.
        if (!stopped) {
            const auto status = number<int>(4, 0, 255, "the exit status");
            if (!status) return;
            const auto found = check(5, at->tick);
            if (!found) return;
            record_.end.exitStatus = *status;
            record_.end.check = *found;
        }
        // Reached only when the whole line was good. It ends the loop in read, so no return above
        // may leave without a fault.
        ended_ = true;
    }

    std::string_view text_;
    std::string_view mapHash_;
    std::size_t position_ = 0;
    std::size_t lineNumber_ = 0;
    // This and words_ are views into the caller's text, good until the next line is read; what
    // goes into the record is copied into strings.
    std::string_view line_;
    std::vector<std::string_view> words_;
    GameRecord record_;
    // An empty text means no fault, so refuse must always be given words.
    RecordFault fault_;
    bool ended_ = false;
};

}  // namespace

// Changing a single byte of the built-in data gives another hash, and readHeader refuses a record
// whose hash differs from the one it is given.
std::string builtInMapHash() {
    Sha256 hash;
    hash.add(builtInDataText());
    return hexDigest(hash.finish());
}

std::string recordText(const GameRecord& record) {
    std::string text = std::string(formatWord) + " " + std::to_string(recordFormatVersion) + "\n";
    text += "korval " + record.korvalVersion + "\n";
    text += "map " + record.mapHash + "\n";
    const auto& names = screenNames();
    const auto screen = std::find_if(names.begin(), names.end(),
                                     [&](const ScreenName& name) { return name.modes == record.graphicsModes; });
    text += "screen " + std::string(screen != names.end() ? screen->name : "none") + "\n";
    text += "clock " + shortestNumber(record.startClock) + "\n";
    text += record.pollMicroseconds > 0 ? "machine sim " + std::to_string(record.pollMicroseconds) + "\n"
                                        : std::string("machine desktop\n");
    for (const auto& input : record.inputs) {
        // The time and the letter are the three words that every input has; the switch adds those
        // of its kind, as many as wordsOfKind expects.
        text += timeText(input.time) + " " + inputLetters[static_cast<std::size_t>(input.kind)];
        switch (input.kind) {
            case RecordedInput::Kind::press:
                text += " " + std::to_string(input.physicalKey) + " " + keyName(input.key) + " " +
                        std::to_string(input.before);
                break;
            case RecordedInput::Kind::release:
                text += " " + std::to_string(input.physicalKey) + " " + std::to_string(input.before);
                break;
            case RecordedInput::Kind::type:
                text += " " + keyName(input.key);
                break;
            // These kinds carry nothing beyond their moment. They are listed instead of caught by
            // a default, so that a compiler can warn when a new kind is not handled.
            case RecordedInput::Kind::lost:
            case RecordedInput::Kind::quit:
            case RecordedInput::Kind::hold:
                break;
        }
        text += "\n";
    }
    // The checks follow all the inputs, since readBody refuses an input after a check.
    for (const auto& check : record.checks)
        text += "check " + std::to_string(check.tick) + " " + checkText(check) + "\n";
    text += "end " + timeText(record.end.time);
    text += record.end.exitStatus
                ? " exit " + std::to_string(*record.end.exitStatus) + " " + checkText(record.end.check)
                : std::string(" stop");
    // The closing line feed is part of the format: nextLine refuses an end line without it.
    return text + "\n";
}

// Both views need to last only for this call, as the returned record and fault own their strings.
RecordReading readRecord(std::string_view text, std::string_view mapHash) { return RecordReader(text, mapHash).read(); }

std::string faultLine(std::string_view file, const RecordFault& fault) {
    std::string line(file);
    if (fault.line > 0) line += " line " + std::to_string(fault.line);
    return line + ": " + fault.what;
}

}  // namespace korval
