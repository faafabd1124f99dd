/*
 * Packs a game on record into a string of base64url characters and unpacks such a string again.
 * The writing side turns the record into bytes with LinkWriter, each input timed from the one
 * before, and then spells the bytes as characters; the reading side takes the same values back
 * through LinkReader in the same order. The bytes carry no field names, so a change to the order
 * or width of a value on one side needs the same change on the other. What is read is turned into
 * a record's text and handed to readRecord, which has the last word on it.
 */
#include "record/record_link.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace korval {

namespace {

constexpr std::string_view base64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::size_t mapHashBytes = 32;
constexpr std::size_t checkBytes = checkHexDigits / 2;
// The six kinds, 0 to 5, fit in three bits, which leaves five bits of the byte for a count of up
// to 32.
constexpr unsigned kindBits = 3;
constexpr unsigned kindMask = (1U << kindBits) - 1;
// Identical inputs at one moment, up to this many, are one input with their count in it.
constexpr unsigned mostRepeats = 1U << (8 - kindBits);
// No line of a record is shorter: a link that would make more is larger than a record can be.
constexpr std::size_t shortestInputLine = 6;
constexpr std::size_t longestLink = longestRecordBytes;
constexpr std::uint8_t stopped = 0;
constexpr std::uint8_t exited = 1;

// One count of microseconds, so that the gap between two inputs is a single number: tick 12 and
// 30512 us make 12 * 54926 + 30512 = 689624.
std::uint64_t momentOf(const RecordTime& time) {
    return std::uint64_t{time.tick} * microsecondsPerTick + time.microseconds;
}

// The bytes of a link, written one value after another.
class LinkWriter {
public:
    // Seven bits to a byte, the lowest first, the high bit set while more follow: 300 becomes the
    // bytes AC 02. Small gaps and lengths so take one byte.
    void number(std::uint64_t value) {
        while (value >= 0x80) {
            bytes_ += static_cast<char>((value & 0x7f) | 0x80);
            value >>= 7;
        }
        bytes_ += static_cast<char>(value);
    }
    void byte(std::uint8_t value) { bytes_ += static_cast<char>(value); }
    void text(std::string_view text) {
        number(text.size());
        bytes_ += text;
    }
    // Lower-case hexadecimal, as the record writes its hashes.
    void hex(std::string_view digits) {
        // Holds for digits and lower-case letters only. No length is written, so the reader has to
        // know how many bytes to expect.
        const auto value = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
        for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
            byte(static_cast<std::uint8_t>(value(digits[i]) << 4 | value(digits[i + 1])));
    }
    std::string base64() const {
        std::string link(recordLinkMark);
        std::uint32_t bits = 0;
        int held = 0;
        for (const unsigned char c : bytes_) {
            bits = bits << 8 | c;
            held += 8;
            // Fewer than six bits wait from byte to byte; those already written are shifted out at
            // the top of `bits` or masked off.
            while (held >= 6) {
                held -= 6;
                link += base64Digits[bits >> held & 0x3f];
            }
        }
        // Two or four bits left over are filled up with zeros on the right, without "=" signs: the
        // single byte FF becomes "_w".
        if (held > 0) link += base64Digits[bits << (6 - held) & 0x3f];
        return link;
    }

private:
    std::string bytes_;
};

// Reads the values of a link back in their order; the first that is not there ends the reading.
class LinkReader {
public:
    explicit LinkReader(std::string bytes) : bytes_(std::move(bytes)) {}

    // Once set it stays set, so a caller may read several values and ask once afterwards; until it
    // has asked, what it read may be mere zeros and empty texts.
    bool cutShort() const { return cutShort_; }
    std::uint64_t number() {
        std::uint64_t value = 0;
        // Ten bytes cover 64 bits; a tenth that still announces more counts as cut short. When the
        // bytes run out, byte() gives 0, whose clear high bit ends the loop.
        for (unsigned shift = 0; shift < 64; shift += 7) {
            const std::uint8_t part = byte();
            value |= std::uint64_t{part & 0x7fU} << shift;
            if ((part & 0x80) == 0) return value;
        }
        cutShort_ = true;
        return 0;
    }
    std::uint8_t byte() {
        if (at_ >= bytes_.size()) {
            cutShort_ = true;
            return 0;
        }
        return static_cast<std::uint8_t>(bytes_[at_++]);
    }
    std::string text() {
        const std::uint64_t size = number();
        // Compared with what is left, since `at_ + size` could wrap round for a huge size. `at_`
        // never passes the end, so the subtraction cannot.
        if (size > bytes_.size() - at_) {
            cutShort_ = true;
            return {};
        }
        std::string text = bytes_.substr(at_, size);
        at_ += size;
        return text;
    }
    std::string hex(std::size_t count) {
        static constexpr char digits[] = "0123456789abcdef";
        std::string hex;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t value = byte();
            hex += digits[value >> 4];
            hex += digits[value & 0xf];
        }
        return hex;
    }
    bool atEnd() const { return at_ == bytes_.size(); }

private:
    std::string bytes_;
    std::size_t at_ = 0;
    bool cutShort_ = false;
};

std::optional<std::string> bytesOfBase64(std::string_view digits) {
    std::string bytes;
    std::uint32_t bits = 0;
    int held = 0;
    for (const char c : digits) {
        const std::size_t value = base64Digits.find(c);
        if (value == std::string_view::npos) return std::nullopt;
        bits = bits << 6 | static_cast<std::uint32_t>(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes += static_cast<char>(bits >> held & 0xff);
        }
    }
    // Fewer than eight bits left over make no byte: two characters give twelve bits, one byte and
    // four bits of padding.
    return bytes;
}

void writeInput(LinkWriter& link, const RecordedInput& input, unsigned repeats, std::uint64_t since) {
    // Three releases alike (kind 1) give 1 | 2 << 3 = 17. `repeats` must be 1 to 32 to fit.
    link.byte(static_cast<std::uint8_t>(static_cast<unsigned>(input.kind) | (repeats - 1) << kindBits));
    link.number(since);
    switch (input.kind) {
        case RecordedInput::Kind::press:
            link.number(static_cast<std::uint64_t>(input.physicalKey));
            link.text(input.key);
            link.number(input.before);
            break;
        case RecordedInput::Kind::release:
            link.number(static_cast<std::uint64_t>(input.physicalKey));
            link.number(input.before);
            break;
        case RecordedInput::Kind::type:
            link.text(input.key);
            break;
        case RecordedInput::Kind::lost:
        case RecordedInput::Kind::quit:
        case RecordedInput::Kind::hold:
            break;
    }
}

// A value of the link beyond what a record holds, kept just beyond, for the record's reader to refuse.
std::uint64_t atMost(std::uint64_t value, std::uint64_t most) { return std::min(value, most); }

RecordReading linkFault(std::string what) { return {std::nullopt, {0, "the link " + what}}; }

RecordTime timeAt(std::uint64_t moment) {
    return {static_cast<std::uint32_t>(moment / microsecondsPerTick),
            static_cast<std::uint32_t>(moment % microsecondsPerTick)};
}

}  // namespace

std::string recordLink(const GameRecord& record) {
    LinkWriter link;
    link.number(recordFormatVersion);
    link.text(record.korvalVersion);
    link.hex(record.mapHash);
    link.byte(static_cast<std::uint8_t>(record.graphicsModes.count(DisplayMode::graphics720x348) |
                                        record.graphicsModes.count(DisplayMode::graphics640x200) << 1));
    std::uint64_t clock = 0;
    // The bits of the double are copied, not its decimal text, so the time comes back exactly; the
    // shifts fix the order of the bytes whatever the machine's own.
    std::memcpy(&clock, &record.startClock, sizeof clock);
    for (unsigned shift = 0; shift < 64; shift += 8) link.byte(static_cast<std::uint8_t>(clock >> shift));
    link.number(static_cast<std::uint64_t>(record.pollMicroseconds));
    std::vector<std::pair<const RecordedInput*, unsigned>> runs;
    for (const auto& input : record.inputs) {
        // Equality takes in the time, so only inputs of one moment join. Forty alike become a run
        // of 32 and one of 8, the second with a gap of 0.
        if (!runs.empty() && *runs.back().first == input && runs.back().second < mostRepeats) {
            ++runs.back().second;
        } else {
            runs.emplace_back(&input, 1);
        }
    }
    link.number(runs.size());
    std::uint64_t last = 0;
    for (const auto& [input, repeats] : runs) {
        // The inputs must be in order of time, or the unsigned difference wraps round. From tick
        // 12, 30512 us to tick 40, 100 us it is 2197140 - 689624 = 1507516.
        writeInput(link, *input, repeats, momentOf(input->time) - last);
        last = momentOf(input->time);
    }
    link.number(momentOf(record.end.time) - last);
    if (record.end.exitStatus) {
        link.byte(exited);
        link.byte(static_cast<std::uint8_t>(*record.end.exitStatus));
        for (const auto* hash : {&record.end.check.screen, &record.end.check.state, &record.end.check.tones})
            link.hex(*hash);
    } else {
        link.byte(stopped);
    }
    return link.base64();
}

RecordReading readRecordLink(std::string_view link, std::string_view mapHash) {
    if (link.size() > longestLink) return linkFault("is longer than " + std::to_string(longestLink) + " characters");
    if (link.substr(0, recordLinkMark.size()) != recordLinkMark) return linkFault("is no link of a game of Korval's");
    auto bytes = bytesOfBase64(link.substr(recordLinkMark.size()));
    if (!bytes) return linkFault("has a character that is not base64url");
    LinkReader reader(std::move(*bytes));
    GameRecord record;
    const std::uint64_t version = reader.number();
    record.korvalVersion = reader.text();
    record.mapHash = reader.hex(mapHashBytes);
    const std::uint8_t screens = reader.byte();
    if (screens > 2) return linkFault("names no screen");
    // A new GameRecord already holds 720x348, which would otherwise stay in whatever the link
    // says.
    record.graphicsModes.clear();
    if (screens & 1) record.graphicsModes.insert(DisplayMode::graphics720x348);
    if (screens & 2) record.graphicsModes.insert(DisplayMode::graphics640x200);
    std::uint64_t clock = 0;
    for (unsigned shift = 0; shift < 64; shift += 8) clock |= std::uint64_t{reader.byte()} << shift;
    std::memcpy(&record.startClock, &clock, sizeof clock);
    // Limited before the cast, as a huge unsigned value could turn negative in the signed type.
    record.pollMicroseconds = static_cast<std::int64_t>(atMost(reader.number(), longestPollMicroseconds + 1));
    const std::uint64_t runs = reader.number();
    std::uint64_t moment = 0;
    // The count comes from the link and may be enormous, so the loop also ends when the bytes do.
    for (std::uint64_t run = 0; run < runs && !reader.cutShort(); ++run) {
        const std::uint8_t head = reader.byte();
        if ((head & kindMask) > static_cast<unsigned>(RecordedInput::Kind::hold)) return linkFault("has no input here");
        RecordedInput input;
        input.kind = static_cast<RecordedInput::Kind>(head & kindMask);
        moment += reader.number();
        // Checked before timeAt, which would cut a larger tick down to 32 bits.
        if (moment / microsecondsPerTick >= longestRecordTicks) return linkFault("goes on past a day of play");
        input.time = timeAt(moment);
        if (input.kind == RecordedInput::Kind::press || input.kind == RecordedInput::Kind::release)
            input.physicalKey = static_cast<int>(atMost(reader.number(), largestPhysicalKey + 1));
        if (input.kind == RecordedInput::Kind::press || input.kind == RecordedInput::Kind::type)
            input.key = reader.text();
        if (input.kind == RecordedInput::Kind::press || input.kind == RecordedInput::Kind::release)
            input.before = static_cast<std::uint32_t>(atMost(reader.number(), longestKeyChangeBeforeMicroseconds + 1));
        record.inputs.insert(record.inputs.end(), (head >> kindBits) + 1U, input);
        // Checked after each run, because a run of two bytes can stand for 32 inputs: a short link
        // could otherwise fill the memory. The bound comes to 699050 inputs.
        if (record.inputs.size() * shortestInputLine > longestRecordBytes)
            return linkFault("holds more than a record of " + std::to_string(longestRecordBytes) + " bytes can");
    }
    moment += reader.number();
    if (moment / microsecondsPerTick >= longestRecordTicks) return linkFault("goes on past a day of play");
    record.end.time = timeAt(moment);
    if (reader.byte() == exited) {
        record.end.exitStatus = reader.byte();
        // Values in braces are evaluated from left to right, so the three hashes are read in the
        // order they were written.
        record.end.check = {record.end.time.tick, reader.hex(checkBytes), reader.hex(checkBytes),
                            reader.hex(checkBytes)};
    }
    // This one question covers the reads above, and comes before the values are used as a record.
    if (reader.cutShort()) return linkFault("is cut short");
    if (!reader.atEnd()) return linkFault("goes on after the record's end");
    // Read as the text of a record, as the record's own reader reads it.
    std::string text = recordText(record);
    // The first line gets the version the link gave, so that readRecord judges that one and not
    // the version recordText writes.
    text.replace(0, text.find('\n'), "korval-record " + std::to_string(version));
    return readRecord(text, mapHash);
}

}  // namespace korval
